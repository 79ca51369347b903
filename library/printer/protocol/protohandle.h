/*
 * Declares an overload for each exchange of protoexchange.h. Each takes a void* handle in place of
 * the ProtoLink and keeps the same name and parameters, so callers that hold only a handle pick
 * these by argument type.
 */
#pragma once
// The protocol exchanges on a handle: each takes a registry reference for its
// duration and fails (false, or an empty result) for a handle that is not live.
#include "protoexchange.h"

// False also for a handle that is not live, so the result cannot tell a closed transport from a
// dead handle.
bool IsProtoWorkable(void* handle);
bool SendProtoPackage(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                      const unsigned char* data, unsigned writeMs);
// Has no result, so clearing a dead handle does nothing and gives no sign of it.
void ClearReceivedPackages(void* handle);
// Takes a package already held in the list without waiting for one; false when none matches.
bool TakeReceivedPackage(void* handle, uint16_t subCommand, uint32_t parameter, ReceivedPackage* out);
bool SendAndWaitPackage(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                        const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out);
bool SendPackageWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t parameter, uint16_t n,
                          const unsigned char* data, unsigned writeMs, unsigned replyMs, ReceivedPackage* out,
                          int tries);
bool SendDataWindow(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                    std::vector<ReceivedPackage>* acks);
bool SendDataWindowWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                             const unsigned char* data, unsigned chunk, unsigned writeMs, unsigned replyMs,
                             std::vector<ReceivedPackage>* acks, int tries);
bool RecvDataWindow(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                    unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies);
bool RecvDataWindowWithRetry(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t length,
                             unsigned writeMs, unsigned replyMs, std::vector<ReceivedPackage>* replies, int tries);
// Holds the handle reference for the whole transfer, across all windows and retries, and reads the
// cancel flag through its pointer the whole time.
bool WritePackagesWithProgress(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t total,
                               const unsigned char* data, unsigned chunk, unsigned packagesPerWindow,
                               unsigned writeMs, unsigned replyMs, int tries, const int* cancel,
                               ProtoProgressCallback progress, void* user);
// For a dead handle the empty result is a default ReceivedPackage, without the sub-command and
// start the link version sets.
ReceivedPackage ReadDataWindows(void* handle, uint8_t command, uint16_t subCommand, uint32_t start, uint32_t total,
                                unsigned packagesPerWindow, unsigned writeMs, unsigned replyMs, int tries,
                                const int* cancel, ProtoProgressCallback progress, void* user);

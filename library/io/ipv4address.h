#pragma once
// IPv4 addresses of the socket transports, in network byte order.
#include <cstdint>

// Dotted-quad text only ("192.168.1.20"); false for anything else.
bool ParseIPv4(const char* text, uint32_t* address);
// A dotted-quad literal, or else a host name looked up through the resolver
// (first IPv4 address). Text made only of digits and dots is a literal: when it
// does not parse it fails and is never handed to the resolver. False for null or
// empty text and for names that do not resolve.
bool ResolveIPv4(const char* host, uint32_t* address);
// 255.255.255.255 or the broadcast address of one of this host's interfaces.
bool IsBroadcastIPv4(uint32_t address);

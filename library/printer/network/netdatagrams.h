#pragma once
// The datagrams of network printer discovery and configuration: queries, answers,
// configuration requests and the checks an answer must pass.
#include <cstdint>
#include <string>
#include <vector>

using Datagram = std::vector<unsigned char>;

// "00-11-22-33-44-55" (any one separator character between groups): six groups of
// exactly two hex digits. False for anything else.
bool ParseMacText(const char* text, unsigned char mac[6]);
// Dotted IPv4, four decimal parts of 1..3 digits each at most 255. Network order.
bool ParseIPv4Text(const char* text, unsigned char addr[4]);

Datagram BuildDiscoveryQueryA();  // "EPSONQ", 14 bytes, to port 3289
Datagram BuildDiscoveryQueryB();  // "STR_BCAST", 28 bytes, to port 22222

struct DiscoveryAnswer {
    std::string mac;   // "%02X-%02X-%02X-%02X-%02X-%02X"
    std::string name;  // printer name; the sender's address when empty or absent
};
// Accepts exactly the two answer forms; senderAddress is in network order.
bool ParseDiscoveryAnswer(const unsigned char* data, int length, uint32_t senderAddress, DiscoveryAnswer* out);

std::string FormatIPv4(uint32_t networkOrderAddress);

enum class ConfigKind { Confirm, IPSettings, Name };
// Empty when the MAC text or an address does not parse.
Datagram BuildConfirmDatagram(const char* mac);
Datagram BuildConfigIPDatagram(const char* mac, int flag, const char* ip, const char* mask, const char* gateway);
Datagram BuildConfigNameDatagram(const char* mac, const char* name);
// True when the reply answers the sent configuration datagram of that kind.
bool MatchesConfigAnswer(ConfigKind kind, const Datagram& sent, const unsigned char* reply, int length);

// Device searches and Wi-Fi Direct calls that have no platform support here.
#include "quillomat.h"

extern "C" ZK_API void ZK_Port_EnumBleDevice(unsigned int, ZK_DeviceFoundCallback, void*) {}
extern "C" ZK_API void ZK_Port_EnumBtDevice(unsigned int, ZK_DeviceFoundCallback, void*) {}
extern "C" ZK_API void ZK_Port_EnumWiFiP2PDevice(unsigned int, ZK_DeviceFoundCallback, void*) {}
extern "C" ZK_API int ZK_Port_WiFiP2P_Connect(const char*, unsigned int) { return 0; }
extern "C" ZK_API int ZK_Port_WiFiP2P_IsConnected(void) { return 0; }
extern "C" ZK_API void ZK_Port_WiFiP2P_Disconnect(void) {}

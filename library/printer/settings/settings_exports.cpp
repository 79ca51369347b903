/*
 * Exported C entry points resolve an opaque handle through HandleReference and forward to its
 * setting package. They return 1 on success and 0 on failure or an unresolved handle.
 */
#include "handleregistry.h"
#include "porthandle.h"
#include "quillomat.h"
#include "vqiosettingpackage.h"

extern "C" ZK_API int ZK_Settings_Hardware_SetPrintSpeed(void* handle, int speed)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    VQHardwareSettings settings;
    settings.Clear();
    settings.setPrintSpeed = 1;
    settings.printSpeed = speed;
    return ref->settingPackage.SetHardwareSettings(settings) ? 1 : 0;
}

extern "C" ZK_API int ZK_Settings_WiFi_SetWiFiSSIDAndPassword(void* handle, const char* ssid, const char* password)
{
    HandleReference ref(handle);
    if (!ref)
        return 0;
    return ref->settingPackage.SetWiFiSSIDAndPassword(ssid, password) ? 1 : 0;
}

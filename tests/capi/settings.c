/* A C caller of the settings exports: both are visible and refuse a null handle. */
#include "quillomat.h"

#include <stddef.h>

int capi_settings_failures(void)
{
    int failures = 0;
    if (ZK_Settings_Hardware_SetPrintSpeed(NULL, 260) != 0)
        ++failures;
    if (ZK_Settings_WiFi_SetWiFiSSIDAndPassword(NULL, "ssid", "password") != 0)
        ++failures;
    return failures;
}

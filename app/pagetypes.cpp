// Every settings page the tab host can create. A page adds its header here and one
// row, paraPageType<FrameBasic>("basic"); a key of the tab list without a row makes
// no tab.
#include "paraform.h"

#include "framebasic.h"
#include "framebluetooth.h"
#include "framegprs.h"
#include "framemqtt.h"
#include "framemqttplus.h"
#include "framenetwork.h"
#include "frameusb.h"
#include "framewebsocket.h"
#include "framewifi.h"

// Label, black mark, firmware, logo and fonts pages.
#include "frameblackmarker.h"
#include "framefirmware.h"
#include "framefonts.h"
#include "framelabel.h"
#include "framelogo.h"

// Hardware, cutter, DIP-switch, system, ticket alarm and QR code pages.
#include "framecutter.h"
#include "framedip.h"
#include "framehardware.h"
#include "frameqrcode.h"
#include "framereceivedticketalarm.h"
#include "framesystem.h"

const std::vector<ParaPageType>& builtInParaPageTypes()
{
    static const std::vector<ParaPageType> types = {
        paraPageType<FrameBasic>("basic"),
        paraPageType<FrameNetwork>("network"),
        paraPageType<FrameWebSocket>("websocket"),
        paraPageType<FrameGprs>("gprs"),
        paraPageType<FrameMqtt>("mqtt"),
        // Known to the tab host, but the built-in tab list does not name it.
        paraPageType<FrameMqttPlus>("mqttplus"),
        paraPageType<FrameWiFi>("wifi"),
        paraPageType<FrameBluetooth>("bluetooth"),
        paraPageType<FrameUsb>("usb"),
        // Label, black mark, firmware, logo and fonts pages.
        paraPageType<FrameLabel>("label"),
        paraPageType<FrameBlackmarker>("blackmarker"),
        paraPageType<FrameFirmware>("firmware"),
        paraPageType<FrameFonts>("fonts"),
        paraPageType<FrameLogo>("logo"),
        // Hardware, cutter, DIP-switch, system, ticket alarm and QR code pages.
        paraPageType<FrameHardware>("hardware"),
        paraPageType<FrameCutter>("cutter"),
        paraPageType<FrameDIP>("dip"),
        paraPageType<FrameSystem>("system"),
        paraPageType<FrameReceivedTicketAlarm>("ticketalarm"),
        paraPageType<FrameQrcode>("qrcode"),
    };
    return types;
}

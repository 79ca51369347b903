#pragma once
// Whether a remembered usblp path still leads to the printer a USB port name asks
// for: /dev/usb/lpN numbers are handed out again on every plug, so a stored path
// may name another printer now.
//
// The name is a "VID:0x%04X,PID:0x%04X" text (with ",MI:%02d" for one interface of
// a composite device) or a product/serial text "product\serial" (",MI:%02d" likewise).
// True when sysfs shows a printer interface bound to that path whose device fits
// the name; false for anything else (no such device, another printer, no path).
bool UsbPathShowsName(const char* name, const char* path);

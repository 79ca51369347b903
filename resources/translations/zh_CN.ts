<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>FrameBasic</name>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Basic Parameters</source>
        <translation>基础参数</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Com Baudrate</source>
        <translation>串口波特率</translation>
    </message>
    <message>
        <source>Com Parity</source>
        <translation>串口校验</translation>
    </message>
    <message>
        <source>Font Type</source>
        <translation>字型</translation>
    </message>
    <message>
        <source>Density</source>
        <translation>浓度</translation>
    </message>
    <message>
        <source>Chars per line</source>
        <translation>每行字符</translation>
    </message>
    <message>
        <source>Line feed</source>
        <translation>换行</translation>
    </message>
    <message>
        <source>Idle time(s)</source>
        <translation>空间时间(s)</translation>
    </message>
    <message>
        <source>Power off time(s)</source>
        <translation>关机时间(s)</translation>
    </message>
    <message>
        <source>Max feed length(mm)</source>
        <translation>最大进纸(mm)</translation>
    </message>
    <message>
        <source>Page length(mm)</source>
        <translation>页长(mm)</translation>
    </message>
    <message>
        <source>Buzzer</source>
        <translation>蜂鸣器</translation>
    </message>
    <message>
        <source>Drawer</source>
        <translation>钱箱</translation>
    </message>
    <message>
        <source>Cutter</source>
        <translation>切刀</translation>
    </message>
    <message>
        <source>Set Basic Parameters</source>
        <translation>设置基础参数</translation>
    </message>
    <message>
        <source>Print Width</source>
        <translation>打印宽度</translation>
    </message>
    <message>
        <source>DPI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Width(mm)</source>
        <translation>打印宽度(mm)</translation>
    </message>
    <message>
        <source>Paper Roll Alignment</source>
        <translation>纸卷放置位置</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>靠左</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>靠右</translation>
    </message>
    <message>
        <source>Left Margin(mm)</source>
        <translation>左边距(mm)</translation>
    </message>
    <message>
        <source>Right Margin(mm)</source>
        <translation>右边距(mm)</translation>
    </message>
    <message>
        <source>Set Print Width</source>
        <translation>设置打印宽度</translation>
    </message>
    <message>
        <source>Paper Save</source>
        <translation>省纸功能</translation>
    </message>
    <message>
        <source>Blank Line Compress</source>
        <translation>空白行压缩</translation>
    </message>
    <message>
        <source>Set Blank Line Compress</source>
        <translation>设置空白行压缩</translation>
    </message>
    <message>
        <source>Discard Print When No Paper</source>
        <translation>缺纸时丢弃打印内容</translation>
    </message>
    <message>
        <source>Set Discard Print When No Paper</source>
        <translation>设置为缺纸时丢弃打印内容</translation>
    </message>
    <message>
        <source>Set Pause Print When No Paper</source>
        <translation>设置为缺纸时暂停打印</translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
    <message>
        <source>Choose an item of %1.</source>
        <translation>请从%1中选择一项。</translation>
    </message>
</context>
<context>
    <name>FrameBlackmarker</name>
    <message>
        <source>BlackMarker</source>
        <translation>黑标</translation>
    </message>
    <message>
        <source>Enable BlackMarker Mode</source>
        <translation>设置黑标模式</translation>
    </message>
    <message>
        <source>Disable BlackMarker Mode</source>
        <translation>取消黑标模式</translation>
    </message>
    <message>
        <source>Black marker search distance(mm)</source>
        <translation>黑标查找距离(mm)</translation>
    </message>
    <message>
        <source>Black marker width(mm)</source>
        <translation>黑标宽度(mm)</translation>
    </message>
    <message>
        <source>Cut position offset to black marker(mm)</source>
        <translation>切纸位置与黑标距离(mm)</translation>
    </message>
    <message>
        <source>Print position offset to black marker(mm)</source>
        <translation>打印位置与黑标距离(mm)</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Test Cut</source>
        <translation>测试切纸</translation>
    </message>
    <message>
        <source>Test Print</source>
        <translation>测试打印</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
</context>
<context>
    <name>FrameBluetooth</name>
    <message>
        <source>Bluetooth</source>
        <translation>蓝牙</translation>
    </message>
    <message>
        <source>Set Bluetooth Name And Password</source>
        <translation>设置蓝牙名称和密码</translation>
    </message>
    <message>
        <source>Bluetooth Name</source>
        <translation>蓝牙名称</translation>
    </message>
    <message>
        <source>Bluetooth Password</source>
        <translation>蓝牙密码</translation>
    </message>
    <message>
        <source>Set Bluetooth Device Class</source>
        <translation>设置蓝牙设备类型</translation>
    </message>
    <message>
        <source>Set Bluetooth MultiLink</source>
        <translation>设置蓝牙多连接</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Tips: MultiLink SPP is slower than SingleLink SPP</source>
        <translation>提示：多连接模式下SPP速度比单连接慢</translation>
    </message>
    <message>
        <source>Set Bluetooth Address</source>
        <translation>设置蓝牙地址</translation>
    </message>
    <message>
        <source>Set BLE Pairing</source>
        <translation>设置BLE配对</translation>
    </message>
    <message>
        <source>Tips: BLE pairing is slower than unpairing</source>
        <translation>提示：BLE启用配对的速度比没有配对的速度慢</translation>
    </message>
    <message>
        <source>%1 takes hexadecimal numbers from %2 to %3.</source>
        <translation>%1 的每一项只能是 %2 到 %3 之间的十六进制数。</translation>
    </message>
</context>
<context>
    <name>FrameCutter</name>
    <message>
        <source>Cutter</source>
        <translation>切刀</translation>
    </message>
    <message>
        <source>Set Cutter Steps</source>
        <translation>设置切刀步数</translation>
    </message>
    <message>
        <source>Home Steps</source>
        <translation>返回步数</translation>
    </message>
    <message>
        <source>Full Cut Steps</source>
        <translation>全切步数</translation>
    </message>
    <message>
        <source>Half Cut Steps</source>
        <translation>半切步数</translation>
    </message>
    <message>
        <source>Cut Feed Back Function</source>
        <translation>切纸后退纸功能</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Auto Append Cut Function</source>
        <translation>自动补刀功能</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Max wait 0.5 seconds</source>
        <translation>最多等0.5秒未切则自动补刀</translation>
    </message>
    <message>
        <source>Max wait 1.0 seconds</source>
        <translation>最多等1.0秒未切则自动补刀</translation>
    </message>
    <message>
        <source>Max wait 1.5 seconds</source>
        <translation>最多等1.5秒未切则自动补刀</translation>
    </message>
    <message>
        <source>Max wait 2.0 seconds</source>
        <translation>最多等2.0秒未切则自动补刀</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
</context>
<context>
    <name>FrameDIP</name>
    <message>
        <source>DIP</source>
        <translation>软拨码</translation>
    </message>
    <message>
        <source>Set DIP Switch</source>
        <translation>设置软拨码</translation>
    </message>
    <message>
        <source>DIP-1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DIP-2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrameFirmware</name>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Select Firmware</source>
        <translation>选择固件</translation>
    </message>
    <message>
        <source>Select Ext Firmware</source>
        <translation>选择扩展固件</translation>
    </message>
    <message>
        <source>Download Firmware</source>
        <translation>下载固件</translation>
    </message>
    <message>
        <source>Download Ext Firmware</source>
        <translation>下载扩展固件</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select firmware</source>
        <translation>请选择固件</translation>
    </message>
    <message>
        <source>Read firmware file failed</source>
        <translation>读取固件文件失败</translation>
    </message>
    <message>
        <source>%1 is larger than the %2 MiB a firmware file can have on this page.</source>
        <translation>%1 超过了本页可发送的固件文件大小上限 %2 MiB。</translation>
    </message>
</context>
<context>
    <name>FrameFonts</name>
    <message>
        <source>Fonts</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Printer Fonts</source>
        <translation>打印机字体</translation>
    </message>
    <message>
        <source>Font Dir Free Space: </source>
        <translation>字体目录剩余空间: </translation>
    </message>
    <message>
        <source>Add Font</source>
        <translation>添加字体</translation>
    </message>
    <message>
        <source>Delete Font</source>
        <translation>移除字体</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Printer Default Font</source>
        <translation>打印机默认字体</translation>
    </message>
    <message>
        <source>Default Font Family</source>
        <translation>默认字体名称(Font Family)</translation>
    </message>
    <message>
        <source>Default Font Size</source>
        <translation>默认字体大小</translation>
    </message>
    <message>
        <source>Enum From Printer</source>
        <translation>从打印机枚举</translation>
    </message>
    <message>
        <source>Set Printer Default Font</source>
        <translation>设置打印机默认字体</translation>
    </message>
    <message>
        <source>File Name</source>
        <translation>文件名</translation>
    </message>
    <message>
        <source>File Size</source>
        <translation>文件大小</translation>
    </message>
    <message>
        <source>Printer Font Dir Free Space:</source>
        <translation>打印机字体目录剩余空间：</translation>
    </message>
    <message>
        <source>Please select a font to delete</source>
        <translation>请选择要删除的字体</translation>
    </message>
    <message>
        <source>%1 is larger than the %2 MiB a font file can have on this page.</source>
        <translation>%1 超过了本页可发送的字体文件大小上限 %2 MiB。</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
    <message>
        <source>%1 is too long: its command must fit in %2 bytes.</source>
        <translation>%1 过长：其命令不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameGprs</name>
    <message>
        <source>GPRS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APN Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMNET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>APN Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>APN Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too long: its command must fit in %2 bytes.</source>
        <translation>%1 过长：其命令不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameHardware</name>
    <message>
        <source>Hardware</source>
        <translation>硬件</translation>
    </message>
    <message>
        <source>Bluetooth Function</source>
        <translation>蓝牙功能选择</translation>
    </message>
    <message>
        <source>Cutter Function</source>
        <translation>切刀功能</translation>
    </message>
    <message>
        <source>Paper Near Ending</source>
        <translation>纸将近功能</translation>
    </message>
    <message>
        <source>Max Heat Dot</source>
        <translation>最大加热点数</translation>
    </message>
    <message>
        <source>80</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heat On Time</source>
        <translation>加热时间</translation>
    </message>
    <message>
        <source>1100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Heat Off Time</source>
        <translation>加热间隔时间</translation>
    </message>
    <message>
        <source>100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usb Function</source>
        <translation>USB功能选择</translation>
    </message>
    <message>
        <source>Cut Beep</source>
        <translation>切纸后蜂鸣</translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Counts</source>
        <translation>次</translation>
    </message>
    <message>
        <source>Beep</source>
        <translation>蜂鸣</translation>
    </message>
    <message>
        <source>1000</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>500</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print Speed</source>
        <translation>打印速度</translation>
    </message>
    <message>
        <source>Print Mode</source>
        <translation>打印模式</translation>
    </message>
    <message>
        <source>Cutter Mode</source>
        <translation>切刀模式</translation>
    </message>
    <message>
        <source>Cover Lock Mode</source>
        <translation>开盖锁模式</translation>
    </message>
    <message>
        <source>Font Max Enlargement</source>
        <translation>字体最大放大</translation>
    </message>
    <message>
        <source>Motor Step Detection</source>
        <translation>马达失步侦测</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Enable Bluetooth 2.0+4.0</source>
        <translation>双蓝牙都可使用</translation>
    </message>
    <message>
        <source>Enable Bluetooth 4.0</source>
        <translation>仅蓝牙4.0模块可以使用</translation>
    </message>
    <message>
        <source>Enable Bluetooth 2.0</source>
        <translation>仅蓝牙2.0模块可以使用</translation>
    </message>
    <message>
        <source>Disable Bluetooth</source>
        <translation>蓝牙全禁用</translation>
    </message>
    <message>
        <source>Enable Cutter</source>
        <translation>切刀可用</translation>
    </message>
    <message>
        <source>Disable Cutter</source>
        <translation>切刀禁用</translation>
    </message>
    <message>
        <source>Auto Cut On Cover Closed</source>
        <translation>扣盖后自动切纸</translation>
    </message>
    <message>
        <source>Disable Paper Near End Function</source>
        <translation>禁用纸将近功能</translation>
    </message>
    <message>
        <source>Enable Paper Near End Sensor1</source>
        <translation>纸将近光耦1可用</translation>
    </message>
    <message>
        <source>Enable Paper Near End Sensor2</source>
        <translation>纸将近光耦2可用</translation>
    </message>
    <message>
        <source>Enable Paper Near End Sensor1+2</source>
        <translation>纸将近光耦1和2都可用</translation>
    </message>
    <message>
        <source>USB Printing Support</source>
        <translation>USB打印口</translation>
    </message>
    <message>
        <source>USB Serial Port</source>
        <translation>USB虚拟串口</translation>
    </message>
    <message>
        <source>USB Rndis Port</source>
        <translation>USB虚拟网口</translation>
    </message>
    <message>
        <source>Both support full cut and half cut</source>
        <translation>全切+半切都支持</translation>
    </message>
    <message>
        <source>Only support half cut</source>
        <translation>仅半切</translation>
    </message>
    <message>
        <source>Only support full cut</source>
        <translation>仅全切</translation>
    </message>
    <message>
        <source>Reverse full cut and half cut</source>
        <translation>全切半切对调</translation>
    </message>
    <message>
        <source>Cover lock mode</source>
        <translation>开盖锁模式</translation>
    </message>
    <message>
        <source>Drawer mode</source>
        <translation>钱箱模式</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
    <message>
        <source>%1 takes a speed from 0 to 255 or one of %2.</source>
        <translation>%1 只能是 0 到 255 之间的速度，或 %2 之一。</translation>
    </message>
</context>
<context>
    <name>FrameLabel</name>
    <message>
        <source>Label</source>
        <translation>标签</translation>
    </message>
    <message>
        <source>Label Mode</source>
        <translation>标签模式</translation>
    </message>
    <message>
        <source>Enable Label Mode</source>
        <translation>启用标签模式</translation>
    </message>
    <message>
        <source>Disable Label Mode</source>
        <translation>禁用标签模式</translation>
    </message>
    <message>
        <source>Calibrate Label Paper</source>
        <translation>校准标签纸</translation>
    </message>
    <message>
        <source>Study Label Sensor(Reflect)</source>
        <translation>学习标签反射光耦强度</translation>
    </message>
    <message>
        <source>Study Label Sensor(Through)</source>
        <translation>学习标签对穿光耦强度</translation>
    </message>
    <message>
        <source>Set unprintable when paper not taked out</source>
        <translation>设置纸未取走不可打印</translation>
    </message>
    <message>
        <source>Set printable when paper not taked out</source>
        <translation>设置纸未取走仍可打印</translation>
    </message>
    <message>
        <source>Enable Power On Feed Back</source>
        <translation>启用开机（扣盖）退纸功能</translation>
    </message>
    <message>
        <source>Disable Power On Feed Back</source>
        <translation>禁用开机（扣盖）退纸功能</translation>
    </message>
    <message>
        <source>Enable Cover Close Study</source>
        <translation>启用扣盖自动学习</translation>
    </message>
    <message>
        <source>Disable Cover Close Study</source>
        <translation>禁用扣盖自动学习</translation>
    </message>
    <message>
        <source>Label Cmd Set</source>
        <translation>标签指令集</translation>
    </message>
    <message>
        <source>Save Variables</source>
        <translation>保存变量</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>启用</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Label Position Adjustment</source>
        <translation>标签位置微调</translation>
    </message>
    <message>
        <source>Print position adjustment</source>
        <translation>打印位置微调</translation>
    </message>
    <message>
        <source>Tear position adjustment</source>
        <translation>撕纸位置微调</translation>
    </message>
    <message>
        <source>mm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Label Mode Sensor Selection</source>
        <translation>标签模式光耦选择</translation>
    </message>
    <message>
        <source>Default Sensor(Gap Recognize)</source>
        <translation>默认光耦（缝标识别）</translation>
    </message>
    <message>
        <source>Extra Sensor(BlackMarker Recognize)</source>
        <translation>额外光耦（黑标识别）</translation>
    </message>
    <message>
        <source>Label Density</source>
        <translation>标签浓度</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>FrameLogo</name>
    <message>
        <source>LOGO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Dwonload</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>The list holds %1 logos; at most %2 can be downloaded at once.</source>
        <translation>列表中有 %1 个LOGO，一次最多只能下载 %2 个。</translation>
    </message>
    <message>
        <source>%1 cannot be a logo: it takes a readable picture of at most %2 MiB, at least %3 dots wide.</source>
        <translation>%1 不能用作LOGO：需要可读取的图片，大小不超过 %2 MiB，宽度至少 %3 点。</translation>
    </message>
</context>
<context>
    <name>FrameMqtt</name>
    <message>
        <source>MQTT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>198.51.100.10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1883</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>kvor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>MQTT(Login Encrypt)</source>
        <translation>MQTT(登录加密)</translation>
    </message>
    <message>
        <source>MQTT(Reserve)</source>
        <translation>MQTT(备用)</translation>
    </message>
    <message>
        <source>ProductKey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>gT7mR2qLx9B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceSecret</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printer00000001</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aliyun</source>
        <translation>阿里云</translation>
    </message>
    <message>
        <source>HostName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printerhub.mqtt.iot.gz.baidubce.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printerhub/printer01</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BaiduYun</source>
        <translation>百度云</translation>
    </message>
    <message>
        <source>printerhub.azure-devices.net</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printer001</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SASToken se</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8243174396</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SASToken sig</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MicrosoftYun</source>
        <translation>微软云</translation>
    </message>
    <message>
        <source>ProductID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TencentYun</source>
        <translation>腾讯云</translation>
    </message>
    <message>
        <source>ProjectID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printer-project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printer1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Region</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>asia-east1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GoogleYun</source>
        <translation>谷歌云</translation>
    </message>
    <message>
        <source>Pub Receipt Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TicketReplay Publish Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pub Qos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEST WEB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KeepAlive Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HeartBeat Publish Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HeartBeat Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pool.ntp.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Child Sub Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aliyun Sub Topic Qrcode Format</source>
        <translation>阿里云订阅主题二维码格式</translation>
    </message>
    <message>
        <source>TLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select ca.crt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select client.crt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client Key Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS Option</source>
        <translation>TLS选项</translation>
    </message>
    <message>
        <source>select client.key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set TLS Option</source>
        <translation>设置TLS选项</translation>
    </message>
    <message>
        <source>Others</source>
        <translation>其他</translation>
    </message>
    <message>
        <source>Clear Ticket</source>
        <translation>清空单据</translation>
    </message>
    <message>
        <source>Don't use tls authentication</source>
        <translation>不使用TLS认证</translation>
    </message>
    <message>
        <source>Use tls one-way authentication</source>
        <translation>使用TLS单向认证</translation>
    </message>
    <message>
        <source>Use tls bidirectional authentication</source>
        <translation>使用TLS双向认证</translation>
    </message>
    <message>
        <source>Default Format</source>
        <translation>默认格式</translation>
    </message>
    <message>
        <source>Format 1</source>
        <translation>格式1</translation>
    </message>
    <message>
        <source>Zq4hWm2VnR8tYk6LpX3cBf9JsD1gHe7A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hn3Ke8Rv2Wq9Tz5Lm1Xp7Yc4Bs6Df0Gj//aUo2Ni8Eh=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Px7Ld2Vq9Kw4Rz1Tb6Nm3Hc8Ys5Gf0Ju2Ea7Wo4Xi9Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
    <message>
        <source>%1 is too long: its command must fit in %2 bytes.</source>
        <translation>%1 过长：其命令不能超过 %2 字节。</translation>
    </message>
    <message>
        <source>%1 is too large: the TLS files together may have at most %2 bytes.</source>
        <translation>%1 过大：TLS文件合计不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameMqttPlus</name>
    <message>
        <source>MQTT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server Address</source>
        <translation>服务器地址</translation>
    </message>
    <message>
        <source>198.51.100.10</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>1883</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>kvor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Client ID</source>
        <translation>客户端ID</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Server Domain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>iot-as-mqtt.cn-shanghai.aliyuncs.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Secret</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aliyun</source>
        <translation>阿里云</translation>
    </message>
    <message>
        <source>Publish TicketReply Info To Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>30</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pool.ntp.org</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date Zone</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>www.example.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HeartBeat Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NTP Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>heartbeat</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TEST WEB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Publish heartbeat Info To Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PrintSuccess</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sub Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KeepAlive Interval</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Child Sub Topic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select ca.crt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select client.crt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Client Key Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TLS Option</source>
        <translation>TLS选项</translation>
    </message>
    <message>
        <source>select client.key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set TLS Option</source>
        <translation>设置TLS选项</translation>
    </message>
    <message>
        <source>Don't use tls authentication</source>
        <translation>不使用TLS认证</translation>
    </message>
    <message>
        <source>Use tls one-way authentication</source>
        <translation>使用TLS单向认证</translation>
    </message>
    <message>
        <source>Use tls bidirectional authentication</source>
        <translation>使用TLS双向认证</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
    <message>
        <source>%1 is too long: its command must fit in %2 bytes.</source>
        <translation>%1 过长：其命令不能超过 %2 字节。</translation>
    </message>
    <message>
        <source>%1 is too large: the TLS files together may have at most %2 bytes.</source>
        <translation>%1 过大：TLS文件合计不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameNetwork</name>
    <message>
        <source>Network</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>WiFi IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP Once Only</source>
        <translation>DHCP仅一次(获取到IP后自动转为固定IP)</translation>
    </message>
    <message>
        <source>Fixed IP</source>
        <translation>固定IP</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> NetMask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Second DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set WiFi IP</source>
        <translation>设置 WiFi IP</translation>
    </message>
    <message>
        <source>Ethernet IP</source>
        <translation>以太网 IP</translation>
    </message>
    <message>
        <source>Set Ethernet IP</source>
        <translation>设置 以太网 IP</translation>
    </message>
    <message>
        <source>Network Priority</source>
        <translation>网络优先级</translation>
    </message>
    <message>
        <source>Set Network Priority</source>
        <translation>设置网络优先级</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Printer Network Name</source>
        <translation>打印机网络名称</translation>
    </message>
    <message>
        <source>Set Printer Network Name</source>
        <translation>设置打印机网络名称</translation>
    </message>
    <message>
        <source>TCP Print Port Number</source>
        <translation>TCP打印端口号</translation>
    </message>
    <message>
        <source>Set TCP Print Port Number</source>
        <translation>设置TCP打印端口号</translation>
    </message>
    <message>
        <source>(Ethernet)</source>
        <translation>(以太网)</translation>
    </message>
    <message>
        <source>%1 takes a whole number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的整数。</translation>
    </message>
</context>
<context>
    <name>FrameQrcode</name>
    <message>
        <source>Qrcode</source>
        <translation>二维码</translation>
    </message>
    <message>
        <source>Set User Defined Qrcode</source>
        <translation>设置用户自定义二维码</translation>
    </message>
    <message>
        <source>Tips: The bluetooth address can be replaced with {}</source>
        <translation>提示：蓝牙地址可以用{}代替</translation>
    </message>
    <message>
        <source>%1 takes at most %2 bytes of UTF-8 text; this text has %3.</source>
        <translation>%1 最多只能有 %2 字节的UTF-8文本，当前文本为 %3 字节。</translation>
    </message>
</context>
<context>
    <name>FrameReceivedTicketAlarm</name>
    <message>
        <source>Ticket Alarm</source>
        <translation>来单提醒</translation>
    </message>
    <message>
        <source>Led Alarm</source>
        <translation>Led报警</translation>
    </message>
    <message>
        <source>Alarm Startup Wait Secs</source>
        <translation>报警开始前等待时间(秒)</translation>
    </message>
    <message>
        <source>Alarm Max Duration Secs</source>
        <translation>报警最长持续时间(秒)</translation>
    </message>
    <message>
        <source>Led On Secs</source>
        <translation>Led亮(秒)</translation>
    </message>
    <message>
        <source>Led Off Secs</source>
        <translation>Led灭(秒)</translation>
    </message>
    <message>
        <source>Buzzer Alarm</source>
        <translation>蜂鸣器报警</translation>
    </message>
    <message>
        <source>Buzzer On Secs</source>
        <translation>蜂鸣器开(秒)</translation>
    </message>
    <message>
        <source>Buzzer Off Secs</source>
        <translation>蜂鸣器关(秒)</translation>
    </message>
    <message>
        <source>Audio Alarm</source>
        <translation>语音播报</translation>
    </message>
    <message>
        <source>Audio Off Secs</source>
        <translation>语音播报间隔时间(秒)</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Tips: 
Press the paper feed button, open the cover, printer has error, or detect that the paper is taken away, the alarm will be cancelled</source>
        <translation>提示:按进纸键、开盖或报错、检测到纸取走，都会取消本次来单提醒</translation>
    </message>
    <message>
        <source>%1 takes seconds from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的秒数。</translation>
    </message>
</context>
<context>
    <name>FrameSystem</name>
    <message>
        <source>System</source>
        <translation>系统</translation>
    </message>
    <message>
        <source>System Name</source>
        <translation>系统名称</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Set System Name And Serial Number</source>
        <translation>设置系统名称和序列号</translation>
    </message>
    <message>
        <source>Printer Manufacturer</source>
        <translation>打印机制造商</translation>
    </message>
    <message>
        <source>Set Printer Manufacturer</source>
        <translation>设置打印机制造商</translation>
    </message>
</context>
<context>
    <name>FrameUsb</name>
    <message>
        <source>USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Usb Flash Disk Url</source>
        <translation>设置U盘网址</translation>
    </message>
    <message>
        <source>Set Usb VID&amp;&amp;PID</source>
        <translation>设置 Usb Vid和Pid</translation>
    </message>
    <message>
        <source>Usb VID: 0x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usb PID: 0x</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Usb String</source>
        <translation>设置USB字符串</translation>
    </message>
    <message>
        <source>Usb Vendor Name</source>
        <translation>USB厂商名称</translation>
    </message>
    <message>
        <source>Usb Device Name</source>
        <translation>USB设备名称</translation>
    </message>
    <message>
        <source>%1 takes a hexadecimal number from %2 to %3.</source>
        <translation>%1 只能是 %2 到 %3 之间的十六进制数。</translation>
    </message>
    <message>
        <source>%1 is too long: its command must fit in %2 bytes.</source>
        <translation>%1 过长：其命令不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameWebSocket</name>
    <message>
        <source>WebSocket</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WebSocket SSL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set WebSocket SSL Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select server.key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>select server.crt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is too large: the certificate and the key together may have at most %2 bytes.</source>
        <translation>%1 过大：证书和密钥合计不能超过 %2 字节。</translation>
    </message>
</context>
<context>
    <name>FrameWiFi</name>
    <message>
        <source>WiFi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Professional Settings</source>
        <translation>显示专业设置</translation>
    </message>
    <message>
        <source>STA</source>
        <translation>STA</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>STA Professional Settings</source>
        <translation>STA专业设置</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>不开启无线安全</translation>
    </message>
    <message>
        <source>WPA-PSK/WPA2-PSK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Authentication Type</source>
        <translation>认证类型</translation>
    </message>
    <message>
        <source>Encryption Algorithm</source>
        <translation>加密算法</translation>
    </message>
    <message>
        <source>Secret Key</source>
        <translation>秘钥</translation>
    </message>
    <message>
        <source>WEP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P2P</source>
        <translation>P2P</translation>
    </message>
    <message>
        <source>SSID Postfix</source>
        <translation>SSID后缀</translation>
    </message>
    <message>
        <source>Airkiss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Airkiss</source>
        <translation>启用Airkiss</translation>
    </message>
    <message>
        <source>Disable Airkiss</source>
        <translation>禁用Airkiss</translation>
    </message>
    <message>
        <source>%1 and %2 are too long: each takes at most 255 bytes, both together at most 294 bytes.</source>
        <translation>%1 和 %2 过长：每项最多 255 字节，两项合计最多 294 字节。</translation>
    </message>
</context>
<context>
    <name>PortForm</name>
    <message>
        <source>1.Select Communication Port</source>
        <translation>1.选择通讯端口</translation>
    </message>
    <message>
        <source>DRIVER</source>
        <translation>驱动</translation>
    </message>
    <message>
        <source>COM</source>
        <translation>串口</translation>
    </message>
    <message>
        <source>NET</source>
        <translation>网络</translation>
    </message>
    <message>
        <source>9100</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SEARCH</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>USB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LPT</source>
        <translation>并口</translation>
    </message>
    <message>
        <source>FILE</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>选择</translation>
    </message>
    <message>
        <source>2.Check Printer</source>
        <translation>2.检查打印机</translation>
    </message>
    <message>
        <source>Print Self Test Page</source>
        <translation>打印自检页</translation>
    </message>
    <message>
        <source>Read Printer Parameters</source>
        <translation>读取打印机参数</translation>
    </message>
</context>
<context>
    <name>SettingsWarnings</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>its folder is a symbolic link</source>
        <translation>它所在的文件夹是符号链接</translation>
    </message>
    <message>
        <source>its folder is not a folder</source>
        <translation>它所在的文件夹不是文件夹</translation>
    </message>
    <message>
        <source>its folder belongs to another user</source>
        <translation>它所在的文件夹属于其他用户</translation>
    </message>
    <message>
        <source>other users can write to its folder</source>
        <translation>其他用户可以写入它所在的文件夹</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>无法创建它所在的文件夹</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>它是符号链接</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是普通文件</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>它属于其他用户</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取它</translation>
    </message>
    <message>
        <source>it is missing and cannot be made</source>
        <translation>它不存在且无法创建</translation>
    </message>
    <message>
        <source>other users can read or change it</source>
        <translation>其他用户可以读取或修改它</translation>
    </message>
    <message>
        <source>it does not hold a key of 32 bytes</source>
        <translation>它不是32字节的密钥</translation>
    </message>
    <message>
        <source>The settings file %1 is not used: %2. The tool starts with its default settings and does not save them.</source>
        <translation>未使用设置文件%1：%2。本工具以默认设置启动，且不会保存设置。</translation>
    </message>
    <message>
        <source>The key file %1 is missing.</source>
        <translation>密钥文件%1不存在。</translation>
    </message>
    <message>
        <source>Saved secrets do not open with the key file %1: it holds another key, or the values were changed.</source>
        <translation>已保存的机密信息无法用密钥文件%1打开：该文件中是另一个密钥，或这些值已被修改。</translation>
    </message>
    <message>
        <source>The key file %1 is not used: %2. Secrets typed now cannot be stored.</source>
        <translation>未使用密钥文件%1：%2。现在输入的机密信息无法保存。</translation>
    </message>
    <message>
        <source>These fields stay empty, and their saved values are kept until new values are typed: %1.</source>
        <translation>以下输入框保持为空，其已保存的值将保留，直到输入新值：%1。</translation>
    </message>
    <message>
        <source>The settings file %1 is not used: %2. The settings were not saved.</source>
        <translation>未使用设置文件%1：%2。设置未保存。</translation>
    </message>
    <message>
        <source>The key file %1 cannot be used (%2), so these typed secrets were not stored: %3. Nothing was written in the clear.</source>
        <translation>无法使用密钥文件%1（%2），因此以下输入的机密信息未保存：%3。没有以明文写入任何内容。</translation>
    </message>
    <message>
        <source>The saved value of &quot;%1&quot; could not be opened. Type it again.</source>
        <translation>无法打开“%1”已保存的值。请重新输入。</translation>
    </message>
</context>
<context>
    <name>WorkObject</name>
    <message>
        <source>Opening...</source>
        <translation>正在打开...</translation>
    </message>
    <message>
        <source>Open Success...</source>
        <translation>打开成功...</translation>
    </message>
    <message>
        <source>Open Failed...</source>
        <translation>打开失败...</translation>
    </message>
    <message>
        <source>Writting...</source>
        <translation>正在写入...</translation>
    </message>
    <message>
        <source>Write Success</source>
        <translation>写入成功</translation>
    </message>
    <message>
        <source>Write Failed</source>
        <translation>写入失败</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>正在读取...</translation>
    </message>
    <message>
        <source>Read success</source>
        <translation>读取成功</translation>
    </message>
    <message>
        <source>Read failed</source>
        <translation>读取失败</translation>
    </message>
    <message>
        <source>Selected port not support reading data</source>
        <translation>所选端口不支持读取数据</translation>
    </message>
    <message>
        <source>Communication testing...</source>
        <translation>通讯测试中...</translation>
    </message>
    <message>
        <source>Communication success</source>
        <translation>通讯测试成功</translation>
    </message>
    <message>
        <source>Communication failed</source>
        <translation>通讯测试失败</translation>
    </message>
    <message>
        <source>Printer not support read parameters</source>
        <translation>打印机不支持读取参数</translation>
    </message>
    <message>
        <source>Reading printer parameters...</source>
        <translation>正在读取打印机参数...</translation>
    </message>
    <message>
        <source>Read printer parameters success</source>
        <translation>成功读取打印机参数</translation>
    </message>
    <message>
        <source>Read printer parameters failed</source>
        <translation>未能读取打印机参数</translation>
    </message>
    <message>
        <source>Reading printer font file list...</source>
        <translation>正在读取打印机字体文件列表...</translation>
    </message>
    <message>
        <source>Read printer font file list success</source>
        <translation>成功读取打印机字体文件列表</translation>
    </message>
    <message>
        <source>Read printer font file list failed</source>
        <translation>未能读取打印机字体文件列表</translation>
    </message>
    <message>
        <source>Reading printer font dir free space...</source>
        <translation>正在查询打印机字体目录剩余空间...</translation>
    </message>
    <message>
        <source>Read printer font dir free space success</source>
        <translation>成功获取打印机字体目录剩余空间</translation>
    </message>
    <message>
        <source>Read printer font dir free space failed</source>
        <translation>未能获取打印机字体目录剩余空间</translation>
    </message>
    <message>
        <source>Download cancelled, less than 1M free space if download.</source>
        <translation>下载已取消，因为继续下载将导致打印机剩余空间不足1M。</translation>
    </message>
</context>
</TS>

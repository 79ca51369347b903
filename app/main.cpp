#include "mainform.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    // Without the translation every text simply stays English.
    (void)translator.load(QStringLiteral(":/translations/zh_CN.qm"));
    app.installTranslator(&translator);

    MainForm window;
    window.resize(1000, 960);
    window.show();
    return app.exec();
}

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTranslator translator;
    if (translator.load(QStringLiteral(":/translations/zh_CN.qm")))
        app.installTranslator(&translator);
    return 0;
}

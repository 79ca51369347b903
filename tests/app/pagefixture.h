#pragma once
// What the settings page tests share: every request a page makes and every
// message box it shows are captured instead of reaching the worker or the screen.
#include "appfixture.h"
#include "commandrequest.h"
#include "pagedialogs.h"

#include "hexbytes.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <string>
#include <vector>

struct CapturedRequest {
    PageRequest kind;
    VQIOPortConfiguration port;
    QByteArray data;
};

struct ShownMessage {
    PageMessageKind kind;
    QWidget* parent;
    QString title;
    QString text;
};

inline std::string Hex(const QByteArray& bytes)
{
    return ToHex(reinterpret_cast<const unsigned char*>(bytes.constData()), size_t(bytes.size()));
}

class PageTest : public AppTest {
protected:
    std::vector<CapturedRequest> requests;
    std::vector<ShownMessage> messages;

    void SetUp() override
    {
        AppTest::SetUp();
        setPageRequestSinkForTest([this](PageRequest kind, const VQIOPortConfiguration& port, const QByteArray& data) {
            requests.push_back({kind, port, data});
        });
        setPageMessageBoxForTest([this](PageMessageKind kind, QWidget* parent, const QString& title,
                                        const QString& text) { messages.push_back({kind, parent, title, text}); });
        setPageFileDialogForTest([](PageFileDialogKind, QWidget*, const QString&, const QString&, const QString&) {
            return QStringList();
        });
    }

    void TearDown() override
    {
        setPageRequestSinkForTest({});
        setPageMessageBoxForTest({});
        setPageFileDialogForTest({});
        AppTest::TearDown();
    }

    // The bytes of the only request since the last call, in hex; "" and a failure otherwise.
    std::string TakeOnlyRequest()
    {
        std::vector<CapturedRequest> taken;
        taken.swap(requests);
        EXPECT_EQ(taken.size(), 1u);
        if (taken.size() != 1)
            return "";
        EXPECT_EQ(taken[0].kind, PageRequest::WriteData);
        return Hex(taken[0].data);
    }
};

template <class T>
T* Child(QWidget* page, const char* name)
{
    T* widget = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

inline void SetText(QWidget* page, const char* name, const QString& text)
{
    if (auto* edit = Child<QLineEdit>(page, name))
        edit->setText(text);
}

inline void SetIndex(QWidget* page, const char* name, int index)
{
    if (auto* box = Child<QComboBox>(page, name))
        box->setCurrentIndex(index);
}

inline void SetChecked(QWidget* page, const char* name, bool checked)
{
    if (auto* button = Child<QAbstractButton>(page, name))
        button->setChecked(checked);
}

inline void Click(QWidget* page, const char* name)
{
    if (auto* button = Child<QAbstractButton>(page, name))
        button->click();
}

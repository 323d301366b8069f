#include "TApplication.h"

#include <QApplication>
#include <QMessageBox>

TSeam<TApplication*> Application{nullptr};

TApplication::TApplication()
    : FErrorReport(ShowErrorBox)
{
    Application.Set(this);
    SetErrorHook([this](const QString& message) { ShowException(message); });
}

TApplication::~TApplication()
{
    while (!FForms.empty())
        FForms.pop_back();
    if (*Application == this) {
        SetErrorHook({});
        Application.Set(nullptr);
    }
}

void TApplication::Initialize()
{
    // Closing the main form ends the loop, whatever tool windows are still shown.
    QApplication::setQuitOnLastWindowClosed(false);
}

int TApplication::Run()
{
    if (TForm* main = MainForm())
        main->Show();
    return QApplication::exec();
}

// Ends the event loop and nothing else. Qt's quit() would first close every
// window, in no order of ours; the forms are closed by the main form's
// OnDestroy, when it is freed.
void TApplication::Terminate()
{
    QCoreApplication::exit(0);
}

// The message as it was built: a file name such as "x<b>y" is no markup.
void TApplication::ShowErrorBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TApplication::ShowException(const QString& message)
{
    FErrorReport(FTitle, ErrorText(message));
}

QString TApplication::ErrorText(const QString& message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

#include "TApplication.h"

#include <QApplication>
#include <QMessageBox>
#include <QtDebug>
#include <exception>

TApplication* Application = nullptr;

namespace {

void ShowErrorBox(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void Report(const QString& message) noexcept
{
    try {
        if (Application)
            Application->ShowException(message);
        else
            qCritical("%s", qUtf8Printable(TApplication::ErrorText(message)));
    } catch (...) {
        qCritical("%s", qUtf8Printable(TApplication::ErrorText(message)));
    }
}

} // namespace

void RunGuarded(const std::function<void()>& handler) noexcept
{
    try {
        handler();
    } catch (const std::exception& error) {
        Report(QString::fromUtf8(error.what()));
    } catch (...) {
        Report(QStringLiteral("Unknown error"));
    }
}

TApplication::TApplication()
    : FErrorReport(ShowErrorBox)
{
    Application = this;
}

TApplication::~TApplication()
{
    while (!FForms.empty())
        FForms.pop_back();
    if (Application == this)
        Application = nullptr;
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

void TApplication::Terminate()
{
    QCoreApplication::quit();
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

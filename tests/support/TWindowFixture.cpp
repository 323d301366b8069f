#include "TWindowFixture.h"

#include <StartUp.h>
#include <TApplication.h>
#include <TColorDialog.h>
#include <TFontDialog.h>
#include <TOpenDialog.h>
#include <TTimer.h>
#include <ufrmOutput.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

TWindowFixture::TWindowFixture()
    : FCurrentDir(QDir::currentPath())
{
}

TWindowFixture::~TWindowFixture()
{
    EndApplication();
    TOpenDialog::SetScript({});
    TColorDialog::SetScript({});
    TFontDialog::SetScript({});
    TTimer::SetHandDriven(false);
    QDir::setCurrent(FCurrentDir);
    QGuiApplication::clipboard()->clear();
}

TApplication& TWindowFixture::Start()
{
    FApplication = std::make_unique<TApplication>();
    Reports = {};
    Reports.Attach(*FApplication);
    return *FApplication;
}

TApplication& TWindowFixture::StartProgram()
{
    StartUp(Start());
    return *FApplication;
}

TApplication& TWindowFixture::StartApplication(const QString& title)
{
    TApplication& application = Start();
    application.Initialize();
    application.SetTitle(title);
    return application;
}

void TWindowFixture::EndApplication()
{
    FApplication.reset();
    frmOutput = nullptr;
}

QStringList TWindowFixture::End(std::optional<TWindowFixture>& fixture)
{
    fixture->EndApplication();
    const QStringList reports = fixture->Reports.Texts;
    fixture.reset();
    return reports;
}

/*
 * Gives a test one application object and undoes its effects on the process. The constructor
 * enlists the restoring of directory and clipboard before the test can change them; the destructor
 * ends the application first and restores the seams afterwards.
 */
#include "TApplicationFixture.h"

#include <TApplication.h>
#include <TSeam.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

TApplicationFixture::TApplicationFixture()
{
    // The directory is read now and kept by value, so later changes do not alter what is restored.
    TSeams::Enlist([dir = QDir::currentPath()] { QDir::setCurrent(dir); });
    TSeams::Enlist([] { QGuiApplication::clipboard()->clear(); });
}

TApplicationFixture::~TApplicationFixture()
{
    EndApplication();
    TSeams::Restore();
}

TApplication& TApplicationFixture::Start()
{
    FApplication = std::make_unique<TApplication>();
    // Emptied for each new application. As a member declared before FApplication, the recorder is
    // still there for reports made while the application is destroyed.
    Reports = {};
    Reports.Attach(*FApplication);
    return *FApplication;
}

TApplication& TApplicationFixture::StartApplication(const QString& title)
{
    TApplication& application = Start();
    application.Initialize();
    application.SetTitle(title);
    return application;
}

void TApplicationFixture::EndApplication()
{
    FApplication.reset();
}

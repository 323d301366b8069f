#pragma once

#include "TForm.h"
#include "TSeam.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The application object: the title, the forms it creates and owns, the event
// loop and the standard error report. One exists at a time; it is `Application`.
// It does not own the QApplication, which main() creates first.
class TApplication
{
public:
    // Shows the report to the user; tests put a recorder in its place.
    using TErrorReport = std::function<void(const QString& title, const QString& text)>;

    TApplication();
    ~TApplication(); // frees the forms it owns, the main form last
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();
    QString Title() const { return FTitle; }
    // Kept here, not as Qt's application display name, which would change every
    // window caption.
    void SetTitle(const QString& title) { FTitle = title; }

    // Creates a form owned by the application and stores it in `reference`
    // before its OnCreate runs; freeing the form sets the reference back to null,
    // so it must live as long as the application. The first form created is the
    // main form: closing it ends the event loop.
    template <class T>
    void CreateForm(T*& reference)
    {
        T* form = TForm::Construct<T>(nullptr);
        reference = form;
        FForms.emplace_back(form, TFormRelease{[&reference] { reference = nullptr; }});
        if (FForms.size() == 1)
            QObject::connect(form, &TForm::closed, form, [this] { Terminate(); });
        TForm::RunOnCreate(*form);
    }
    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front().get(); }

    // Shows the main form and handles events until Terminate.
    int Run();
    void Terminate();

    // The standard error report: a modal critical box titled with the application
    // title, showing ErrorText(message), with one OK button.
    void ShowException(const QString& message);
    void SetErrorReport(TErrorReport report) { FErrorReport = std::move(report); }
    // The report that a new application object shows: the box itself.
    static void ShowErrorBox(const QString& title, const QString& text);
    // The message with "." appended when its last character sorts after ".".
    static QString ErrorText(const QString& message);

private:
    struct TFormRelease
    {
        std::function<void()> Forget;
        void operator()(TForm* form) const
        {
            form->Free();
            Forget();
        }
    };

    QString FTitle;
    std::vector<std::unique_ptr<TForm, TFormRelease>> FForms;
    TErrorReport FErrorReport;
};

extern TSeam<TApplication*> Application;

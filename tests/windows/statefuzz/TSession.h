#pragma once

#include "TModel.h"

#include <TColors.h>
#include <TestSupport.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <optional>
#include <random>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class TfrmApp;
class TfrmDraw;

namespace StateFuzz {

// One session of random user input on the real windows: each step picks an
// action, sends its input as a user would and tells the model what it did.
class TSession
{
public:
    TSession(std::uint32_t seed, const TFiles& files, const TReportRecorder& reports);

    void Step(int index);
    // Every difference between the windows and the model; empty when they agree.
    QString Faults() const;
    // The last steps, one a line.
    QString Recent() const;

private:
    using TAction = void (TSession::*)();
    struct TChoice
    {
        int IdleWeight;
        int HeldWeight;
        TAction Action;
    };
    static const TChoice Choices[];

    // Random values.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    template <class T>
    T OneOf(std::initializer_list<T> values)
    {
        return values.begin()[Int(0, int(values.size()) - 1)];
    }
    QPoint InWindow();
    QPoint Anywhere();
    QPoint Extreme();
    TColor Colour() { return TColor(Int(0, 0xFFFFFF)); }
    QString PathToChoose();
    QString PatternText();

    void Note(const QString& step);

    // The user's actions on the output window.
    void MovePointer();
    void PressButton();
    void ReleaseButton();
    void ClickSurface();
    void DoubleClick();
    void ResizeOutput();
    void CallDrawingWindow();
    // On the drawing window.
    void ChangePage();
    void ToggleCheckBox();
    void ClearSurface();
    void ClickWiggle();
    void TimerSteps();
    void ChangeInterval();
    void ChooseBitmapFile();
    void TypeFileName();
    void TypeText();
    void ChangeAlignment();
    void TypeIntoVAlign();
    // On the appearance window.
    void ChangePenColour();
    void ChangeBrushColour();
    void ChangeFontColour();
    void ChangeFont();
    void ChangePenWidth();
    void ChangePenStyle();
    void ChangePenMode();
    void ChangeBrushStyle();
    void TypePattern();
    void ErasePattern();
    void PastePattern();
    void ChoosePattern();

    // Input helpers: each sends real input; the actions tell the model.
    void Push(QAbstractButton* button);
    void ShowPage(int page);
    std::optional<int> KeyOnList(QComboBox* list, int index);
    int KeyOnSpinBox(QSpinBox* box, int value);
    QString KeyOnEdit(QLineEdit* edit, const QString& text, const QString& typed);
    void EditColour(QAbstractButton* button, TColor preset);
    void Reveal(QWidget* control);
    void ForgetPointer();

    std::uint32_t FSeed;
    int FIndex = 0;
    std::mt19937 FRandom;
    const TFiles& FFiles;
    const TReportRecorder& FReports;
    std::deque<QString> FRecent;
    TfrmDraw* FDraw;
    TfrmApp* FApp;
    TPointer FPointer;
    // What the dialog scripts are to answer, and the presets they were shown.
    bool FConfirm = false;
    TColor FColourAnswer = 0;
    QString FPathAnswer;
    QStringList FPresets;
    TModel FModel;
};

} // namespace StateFuzz

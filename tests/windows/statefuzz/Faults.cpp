/*
 * Compares the live windows with a model of the state they should be in and returns the
 * differences as text, one per line; an empty result means that everything compared agrees. The
 * windows are reached through the global frmOutput, which must exist along with its drawing and
 * appearance windows. A mismatch doesn't end the run: the checks go on and add to one list, so a
 * single call shows how far the state has drifted. Drawing surfaces are compared as a whole,
 * everything else value by value.
 */
#include "Faults.h"

#include "Text.h"

#include <TColors.h>
#include <TImage.h>
#include <TStatusBar.h>
#include <ufrmApp.h>
#include <ufrmDraw.h>
#include <ufrmOutput.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

namespace StateFuzz {

namespace {

const QString Title = QStringLiteral("Plenk Graphics presentation");

// Returns the live canvas by reference, so its address can also tell which surface a window draws
// on.
TCanvas& CanvasOf(TControl control)
{
    return control == TControl::Image ? frmOutput->Image1->Canvas() : frmOutput->Canvas();
}

QString SurfaceFaults(TControl control, const TSurfaceModel& model)
{
    const TCanvas& canvas = CanvasOf(control);
    if (canvas.Pen() == model.Pen && canvas.Brush() == model.Brush && canvas.Font() == model.Font &&
        canvas.PenPos() == model.PenPos)
        return {};
    // One differing attribute prints all four, actual values first. The single arg call fills
    // every place at once, so a percent sign inside an inserted text isn't taken for a
    // placeholder.
    return QStringLiteral("%1: %2, %3, %4, pen at %5; expected %6, %7, %8, pen at %9")
        .arg(control == TControl::Image ? QStringLiteral("image surface")
                                        : QStringLiteral("window surface"),
             Text(canvas.Pen()), Text(canvas.Brush()), Text(canvas.Font()), Text(canvas.PenPos()),
             Text(model.Pen), Text(model.Brush), Text(model.Font), Text(model.PenPos));
}

// Reads the colour from the field's background in its palette, not from its text.
TColor Swatch(const QLineEdit* edit)
{
    return FromQColor(edit->palette().color(QPalette::Base));
}

} // namespace

QString Faults(const TModel& model, const TReportRecorder& reports, const QStringList& presets)
{
    QStringList faults;
    // Needs only == between the two types and a Text overload for each; a mismatch adds one line,
    // a match adds nothing.
    const auto expect = [&faults](const char* what, const auto& actual, const auto& expected) {
        if (!(actual == expected))
            faults << QStringLiteral("%1 is %2, expected %3")
                          .arg(QLatin1String(what), Text(actual), Text(expected));
    };
    expect("error reports", reports.Texts, model.Reports);
    // The expected list is made as long as the actual one, so this checks wording alone: three
    // reports need three equal titles, and none passes. The number of reports is checked through
    // their texts.
    expect("error report titles", reports.Titles, QStringList(reports.Titles.size(), Title));
    expect("dialog presets", presets, model.Presets);

    expect("output window size", frmOutput->size() == model.FormSize, true);
    expect("Image1 shown", !frmOutput->Image1->isHidden(), model.ImageShown);
    expect("image surface made", frmOutput->Image1->Picture() != nullptr, model.ImageMade);
    for (const TControl control : {TControl::Form, TControl::Image}) {
        // Skips by the model, not by the window; a disagreement about whether the surface exists
        // is already recorded above.
        if (control == TControl::Image && !model.ImageMade)
            continue;
        if (const QString fault = SurfaceFaults(control, model.SurfaceOf(control));
            !fault.isEmpty())
            faults << fault;
    }

    const TfrmDraw* draw = frmOutput->DrawForm();
    const TfrmApp* app = frmOutput->AppForm();
    // Compared by address below, since two surfaces with equal pens, brushes and fonts would
    // otherwise pass for each other.
    TCanvas* current = &CanvasOf(model.Current);
    expect("drawing window's surface is the current one", draw->CurrentCanvas() == current, true);
    expect("appearance window's surface is the current one", app->CurrentCanvas() == current, true);
    expect("FClipRect", draw->ClipRect(), model.ClipRect);
    expect("FMouseDown", draw->MouseDown(), model.DragState == TDrag::Pressed);
    expect("FStartPoint", draw->StartPoint(), model.StartPoint);
    expect("FLastPoint", draw->LastPoint(), model.LastPoint);
    expect("StatusBar1 panel 0", draw->StatusBar1->PanelText(0),
           model.Current == TControl::Image ? QStringLiteral("Drawing on Image")
                                            : QStringLiteral("Drawing on Form"));
    expect("StatusBar1 panel 1", draw->StatusBar1->PanelText(1), model.PointerText);
    expect("StatusBar2 panel 0", draw->StatusBar2->PanelText(0), model.DrawingAt);

    expect("page", draw->PageControl1->PageIndex(), model.Page);
    expect("chkRubber", draw->chkRubber->isChecked(), model.Rubber);
    expect("chkImage", draw->chkImage->isChecked(), model.ImageShown);
    expect("chkStretch", draw->chkStretch->isChecked(), model.Stretch);
    expect("chkTextRect", draw->chkTextRect->isChecked(), model.TextRect);
    expect("cmbHAlign", draw->cmbHAlign->currentIndex(), model.HAlign);
    expect("cmbVAlign", draw->cmbVAlign->currentIndex(), model.VAlign);
    expect("cmbVAlign items", draw->cmbVAlign->count(), 3);
    expect("edtFileName", draw->edtFileName->text(), model.FileName);
    expect("edtText", draw->edtText->text(), model.TextField);
    // Timer and caption follow from the wiggle state, so the model keeps just the state.
    const TWiggleShown& wiggle = ShownIn(model.WiggleState);
    expect("wiggle state", draw->Wiggle().State(), model.WiggleState);
    expect("Timer1 enabled", draw->Timer1.Enabled(), wiggle.TimerOn);
    expect("Timer1 interval", draw->Timer1.Interval(), model.Interval);
    expect("spinInterval", draw->spinInterval->value(), model.Interval);
    expect("cmdWiggle", draw->cmdWiggle->text(), QString::fromLatin1(wiggle.Caption));

    // The appearance window must show the attributes of the current surface, so these expectations
    // change whenever the model's current surface does.
    const TSurfaceModel& shown = model.SurfaceOf(model.Current);
    expect("Edit1 colour", Swatch(app->Edit1), shown.Pen.Color());
    expect("SpinEdit1", app->SpinEdit1->value(), shown.Pen.Width());
    // The cast holds only while the box lists its items in the order of the enum's values.
    expect("ComboBox1", app->ComboBox1->currentIndex(), int(shown.Pen.Style()));
    expect("ComboBox2", app->ComboBox2->currentIndex(), int(shown.Pen.Mode()));
    expect("Edit2 colour", Swatch(app->Edit2), shown.Brush.Color());
    // Taken from the model's own field, not from the current surface's brush as the colour above
    // is.
    expect("ComboBox3", app->ComboBox3->currentIndex(), model.BrushStyleShown);
    expect("Edit3", app->Edit3->text(), model.Pattern);
    expect("Edit4 colour", Swatch(app->Edit4), shown.Font.Color());
    return faults.join(u'\n');
}

} // namespace StateFuzz

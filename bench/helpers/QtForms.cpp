// The program's three Designer forms as Qt alone builds them: plain windows
// with the forms' controls, at the places of the program's windows, shown at
// once. Against it the program's start-up shows what its own layer costs
// beyond the controls it is made of.

#include <QApplication>
#include <ui_frmApp.h>
#include <ui_frmDraw.h>
#include <ui_frmOutput.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget output;
    QWidget drawing;
    QWidget appearance;
    Ui_frmOutput outputForm;
    Ui_frmDraw drawingForm;
    Ui_frmApp appearanceForm;
    outputForm.setupUi(&output);
    drawingForm.setupUi(&drawing);
    appearanceForm.setupUi(&appearance);
    output.setGeometry(4, 134, 465, 377);
    drawing.move(475, 153);
    appearance.move(476, 371);
    output.show();
    drawing.show();
    appearance.show();
    return application.exec();
}

// The settings the Designer forms carry as dynamic properties: every one that
// a form in forms/ sets is one that is applied, and they apply to a plain
// widget as to a form.

#include "TFormProperties.h"

#include <TColors.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QXmlStreamReader>
#include <algorithm>

namespace {

// Each dynamic property a Designer form sets, as "widget: property".
QStringList DynamicProperties(QXmlStreamReader& form)
{
    QStringList found;
    QStringList widgets;
    while (!form.atEnd()) {
        form.readNext();
        if (form.isEndElement() && form.name() == u"widget")
            widgets.removeLast();
        if (!form.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = form.attributes();
        if (form.name() == u"widget")
            widgets << attributes.value(QLatin1String("name")).toString();
        else if (form.name() == u"property" && attributes.value(QLatin1String("stdset")) == u"0")
            found << widgets.value(widgets.size() - 1) + QStringLiteral(": ") +
                         attributes.value(QLatin1String("name")).toString();
    }
    return found;
}

bool IsApplied(const QString& property)
{
    return std::ranges::any_of(TFormProperties::Names,
                               [&](const char* name) { return property == QLatin1String(name); });
}

} // namespace

class tst_FormProperties : public QObject
{
    Q_OBJECT

private slots:
    void everyDynamicPropertyOfAFormIsApplied_data();
    void everyDynamicPropertyOfAFormIsApplied();
    void appliedToAPlainWidget();
};

void tst_FormProperties::everyDynamicPropertyOfAFormIsApplied_data()
{
    QTest::addColumn<QString>("path");
    const QDir forms(QStringLiteral(PLENK_FORMS_DIR));
    const QFileInfoList files = forms.entryInfoList({QStringLiteral("*.ui")}, QDir::Files);
    QVERIFY2(files.size() >= 3, qPrintable(QStringLiteral("no forms in ") + forms.path()));
    for (const QFileInfo& file : files)
        QTest::newRow(qPrintable(file.fileName())) << file.filePath();
}

void tst_FormProperties::everyDynamicPropertyOfAFormIsApplied()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader form(&file);
    const QStringList properties = DynamicProperties(form);
    QVERIFY2(!form.hasError(), qPrintable(form.errorString()));
    // Every form is placed by one, so a reader that finds none reads wrongly.
    QVERIFY2(!properties.isEmpty(), "no dynamic property found");
    QStringList unknown;
    for (const QString& property : properties) {
        if (!IsApplied(property.section(QStringLiteral(": "), 1)))
            unknown << property;
    }
    QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("not applied: ") + unknown.join(", ")));
}

// A 200 x 100 widget with a label at the top, a control 6 pixels above the
// bottom edge and a line of text given a font height.
void tst_FormProperties::appliedToAPlainWidget()
{
    QWidget form;
    form.resize(200, 100);
    auto* label = new QLabel(QStringLiteral("A caption wider than its place"), &form);
    label->setGeometry(10, 10, 20, 17);
    label->setProperty(TFormProperties::FontHeight, 20);
    auto* bottom = new QWidget(&form);
    bottom->setObjectName(QStringLiteral("bottom"));
    bottom->setGeometry(0, 74, 200, 20);
    bottom->setProperty(TFormProperties::Align, QStringLiteral("bottom"));
    form.setProperty(TFormProperties::Position, QPoint(30, 40));
    form.setProperty(TFormProperties::Color, QStringLiteral("clWhite"));
    form.setProperty(TFormProperties::ScrollRange, QSize(200, 100));
    form.setProperty(TFormProperties::ActiveControl, QStringLiteral("bottom"));

    (new TFormProperties(form))->Apply();
    QCOMPARE(form.pos(), QPoint(30, 40));
    QCOMPARE(form.palette().color(QPalette::Window), ToQColor(clWhite));
    QCOMPARE(label->font().pixelSize(), 20);
    QCOMPARE(label->width(), label->sizeHint().width());
    QCOMPARE(form.focusWidget(), bottom);
    // The label scrolls, in the area above the aligned control.
    auto* area = form.findChild<QScrollArea*>();
    QVERIFY(area && area->isAncestorOf(label));
    QCOMPARE(bottom->parentWidget(), &form);

    form.show();
    form.resize(300, 150);
    QTRY_COMPARE(bottom->geometry(), QRect(0, 124, 300, 20));
    QCOMPARE(area->geometry(), QRect(0, 0, 300, 124));
}

QTEST_MAIN(tst_FormProperties)
#include "tst_formproperties.moc"

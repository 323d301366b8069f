/*
 * Adds to QComboBox a fixed height for list rows, applied through an item delegate, and a switch
 * for completion.
 */
#include "TComboBox.h"

#include <QCompleter>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate
{
public:
    TFixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , FHeight(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the base delegate; only the height is replaced.
        return {QStyledItemDelegate::sizeHint(option, index).width(), FHeight};
    }

private:
    int FHeight;
};

} // namespace

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
{
}

void TComboBox::setItemHeight(int height)
{
    FItemHeight = height;
    setItemDelegate(new TFixedHeightDelegate(height, this));
}

void TComboBox::setCompletion(bool on)
{
    // A box that is not editable has no line edit to complete in.
    if (!lineEdit() || on == completion())
        return;
    setCompleter(on ? new QCompleter(model(), this) : nullptr);
}

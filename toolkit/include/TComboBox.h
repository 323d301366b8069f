#pragma once

#include <QComboBox>

// Combo box with the settings of the layouts that QComboBox lacks as
// properties: the height of the items in the drop-down list, and whether an
// editable box completes typed text.
class TComboBox : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight)
    Q_PROPERTY(bool completion READ completion WRITE setCompletion)

public:
    explicit TComboBox(QWidget* parent = nullptr);

    int itemHeight() const { return FItemHeight; }
    void setItemHeight(int height);
    bool completion() const { return completer() != nullptr; }
    // Only an editable box has a completer to switch off; set it after `editable`.
    void setCompletion(bool on);

private:
    int FItemHeight = 0;
};

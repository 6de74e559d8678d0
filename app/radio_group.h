// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

// A captioned frame of radio buttons laid out in columns, one of which is chosen: ItemIndex, or
// -1 before any is. Clicked is emitted whenever the choice changes, by mouse, key or program.
class RadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList items READ Items WRITE SetItems)
  Q_PROPERTY(int columns READ Columns WRITE SetColumns)
  Q_PROPERTY(int itemIndex READ ItemIndex WRITE SetItemIndex)

public:
  explicit RadioGroup(QWidget* parent = nullptr);

  QStringList Items() const;
  void SetItems(const QStringList& items);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }

signals:
  void Clicked();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void ArrangeButtons();

  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
  int columns_ = 1;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <algorithm>

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit Clicked();
  });
}

QStringList RadioGroup::Items() const {
  QStringList items;
  for (const QRadioButton* button : buttons_) items << button->text();
  return items;
}

void RadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* button : buttons_) delete button;
  buttons_.clear();
  for (const QString& item : items) {
    auto* button = new QRadioButton(item, this);
    group_->addButton(button, static_cast<int>(buttons_.size()));
    buttons_.push_back(button);
    button->show();
  }
  ArrangeButtons();
}

void RadioGroup::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  ArrangeButtons();
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < static_cast<int>(buttons_.size())) {
    buttons_[static_cast<std::size_t>(index)]->setChecked(true);
  }
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

// Buttons fill the columns top to bottom, each column as wide as the frame's inside allows, the
// rows sharing the height below the caption.
void RadioGroup::ArrangeButtons() {
  const int count = static_cast<int>(buttons_.size());
  if (count == 0) return;
  const int perColumn = (count + columns_ - 1) / columns_;
  const int buttonWidth = (width() - 10) / columns_;
  const int captionHeight = fontMetrics().height();
  const int rowsHeight = height() - captionHeight - 5;
  const int buttonHeight = rowsHeight / perColumn;
  const int top = captionHeight + 1 + (rowsHeight % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    buttons_[static_cast<std::size_t>(i)]->setGeometry(
        (i / perColumn) * buttonWidth + 8, (i % perColumn) * buttonHeight + top, buttonWidth,
        buttonHeight);
  }
}

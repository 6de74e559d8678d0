// SPDX-License-Identifier: GPL-3.0-or-later
#include "item_height.h"

#include <QAbstractItemView>
#include <QListView>
#include <QStyledItemDelegate>

namespace {

class FixedHeightDelegate : public QStyledItemDelegate {
public:
  FixedHeightDelegate(int pixels, QObject* parent) : QStyledItemDelegate(parent), pixels_(pixels) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), pixels_};
  }

private:
  int pixels_;
};

}  // namespace

void SetItemHeight(QAbstractItemView* view, int pixels) {
  // A combo box keeps a delegate of ours through style changes; it only swaps its own.
  view->setItemDelegate(new FixedHeightDelegate(pixels, view));
  // Equal heights let the view skip asking every entry for its size.
  if (auto* list = qobject_cast<QListView*>(view)) list->setUniformItemSizes(true);
}

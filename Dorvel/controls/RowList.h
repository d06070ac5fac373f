#pragma once

#include <QLayout>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

// Rows in a layout built from a list of items, built again only when the
// list changes. The old rows are hidden and deleted later, since the click
// of one of them may be what brings the new list.
template <class Item>
class RowList {
public:
    // Shows a row per item, made by `make`, unless the items are what the
    // rows show already.
    void show(QLayout* layout, const std::vector<Item>& items, const std::function<QWidget*(const Item&)>& make)
    {
        if (shown_ && *shown_ == items)
            return;
        shown_ = items;
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* row = item->widget()) {
                row->hide();
                row->deleteLater();
            }
            delete item;
        }
        for (const Item& item : items)
            layout->addWidget(make(item));
    }

    // The rows now in `layout`.
    static std::vector<QWidget*> rows(const QLayout* layout)
    {
        std::vector<QWidget*> out;
        for (int k = 0; k < layout->count(); ++k) {
            if (QWidget* w = layout->itemAt(k)->widget())
                out.push_back(w);
        }
        return out;
    }

private:
    std::optional<std::vector<Item>> shown_;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "veldrun_client/src/model/record.h"

namespace veldrun {

namespace page_model_detail {

struct PageNumbers {
    std::int64_t page = 0;
    std::int64_t size = 0;
    std::int64_t total = 0;
};

// Calls eachItem for every element of "items" when it is a list, then reads
// the three numbers.
PageNumbers readPage(const nlohmann::ordered_json& json,
                     const std::function<void(const nlohmann::ordered_json&)>& eachItem);

}  // namespace page_model_detail

// One page of a paged list. Copies share the item list.
template <class T>
class PageModel {
public:
    using ItemParser = std::function<T(const nlohmann::ordered_json&)>;

    PageModel(std::int64_t page, std::int64_t size, std::int64_t total, std::vector<T> items)
        : page_(page),
          size_(size),
          total_(total),
          items_(std::make_shared<const std::vector<T>>(std::move(items)))
    {
    }

    // "items" when a list, each element through `parseItem` (whose failure
    // fails the read); "page", "size" and "total" as integers, a text or an
    // integral floating number converted, anything else 0.
    static PageModel fromJson(const nlohmann::ordered_json& json, const ItemParser& parseItem)
    {
        std::vector<T> items;
        const auto numbers = page_model_detail::readPage(
            json, [&](const nlohmann::ordered_json& item) { items.push_back(parseItem(item)); });
        return PageModel(numbers.page, numbers.size, numbers.total, std::move(items));
    }

    std::int64_t page() const { return page_; }
    std::int64_t size() const { return size_; }
    std::int64_t total() const { return total_; }
    const std::vector<T>& items() const { return *items_; }

    // Same numbers; the given items, or the same list when none are given.
    PageModel copyWith(std::optional<std::vector<T>> items = std::nullopt) const
    {
        PageModel copy = *this;
        if (items) {
            copy.items_ = std::make_shared<const std::vector<T>>(std::move(*items));
        }
        return copy;
    }

    bool operator==(const PageModel& other) const
    {
        return page_ == other.page_ && size_ == other.size_ && total_ == other.total_ &&
               (items_ == other.items_ || *items_ == *other.items_);
    }

    std::size_t hash() const
    {
        return record::hashAll(page_, size_, total_, *items_);
    }

    std::string toString() const
    {
        return record::TextForm("PageModel")
            .field("page", page_)
            .field("size", size_)
            .field("total", total_)
            .field("items", *items_)
            .finish();
    }

private:
    std::int64_t page_;
    std::int64_t size_;
    std::int64_t total_;
    std::shared_ptr<const std::vector<T>> items_;
};

}  // namespace veldrun

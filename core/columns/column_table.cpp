#include "core/columns/column_table.h"

#include "platform/exception.h"

void TColumnTable::Add(std::unique_ptr<TColumn1> column)
{
    uint8_t& place = FPlaces[column->ColID()];
    if (place != 0)
        throw Exception("Adding Column already in List");
    const std::type_info& type = typeid(*column);
    FEntries.push_back(Entry{std::move(column), &type, -1});
    place = uint8_t(FEntries.size());
}

bool TColumnTable::SameLayout(const TColumnTable& other) const
{
    if (FEntries.size() != other.FEntries.size())
        return false;
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TColumn1& a = *FEntries[i].Column;
        const TColumn1& b = *other.FEntries[i].Column;
        if (*FEntries[i].Class != *other.FEntries[i].Class || a.ColID() != b.ColID() || a.Mask() != b.Mask() ||
            a.Width() != b.Width() || a.Kind() != b.Kind())
            return false;
    }
    return true;
}

TKeptColumns TColumnTable::Share(const TItem* record, const void* start, size_t size)
{
    int count = 0;
    for (const Entry& entry : FEntries)
        count += entry.Column->PerRecord() ? 1 : 0;
    TKeptColumns kept = count ? std::make_unique<std::unique_ptr<TColumn1>[]>(size_t(count)) : nullptr;
    int next = 0;
    for (Entry& entry : FEntries) {
        if (entry.Column->PerRecord()) {
            auto model = entry.Column->Model();
            kept[size_t(next)] = std::move(entry.Column);
            entry.Column = std::move(model);
            entry.Kept = next++;
        }
        entry.Column->Share(record, start, size);
    }
    FKeptCount = count;
    return kept;
}

TKeptColumns TColumnTable::TakeKept()
{
    int count = 0;
    for (const Entry& entry : FEntries)
        count += entry.Column->PerRecord() ? 1 : 0;
    TKeptColumns kept = count ? std::make_unique<std::unique_ptr<TColumn1>[]>(size_t(count)) : nullptr;
    int next = 0;
    for (Entry& entry : FEntries)
        if (entry.Column->PerRecord())
            kept[size_t(next++)] = std::move(entry.Column);
    return kept;
}

TKeptColumns TColumnTable::MakeKept(TItem* record) const
{
    if (FKeptCount == 0)
        return nullptr;
    auto kept = std::make_unique<std::unique_ptr<TColumn1>[]>(size_t(FKeptCount));
    for (const Entry& entry : FEntries)
        if (entry.Kept >= 0)
            kept[size_t(entry.Kept)] = entry.Column->MakeFor(record);
    return kept;
}

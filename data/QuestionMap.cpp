#include "data/QuestionMap.h"

#include <algorithm>
#include <stdexcept>
#include <string>

bool QuestionMap::Add(int number, std::shared_ptr<const Question> question)
{
    if (Contains(number))
        return false;
    numbers.push_back(number);
    entries.emplace_back(number, std::move(question));
    return true;
}

const Question* QuestionMap::Find(int number) const
{
    const auto index = IndexOf(number);
    return index == npos ? nullptr : entries[index].second.get();
}

std::shared_ptr<const Question> QuestionMap::FindShared(int number) const
{
    const auto index = IndexOf(number);
    return index == npos ? nullptr : entries[index].second;
}

bool QuestionMap::Remove(int number)
{
    const auto index = IndexOf(number);
    if (index == npos)
        return false;
    numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(index));
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

const QuestionMap::Entry& QuestionMap::At(std::size_t index) const
{
    if (index >= entries.size())
        throw std::out_of_range("QuestionMap: entry " + std::to_string(index) + " of " +
                                std::to_string(entries.size()));
    return entries[index];
}

std::size_t QuestionMap::IndexOf(int number) const
{
    const auto found = std::find(numbers.begin(), numbers.end(), number);
    return found == numbers.end() ? npos : static_cast<std::size_t>(found - numbers.begin());
}

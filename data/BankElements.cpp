/*
 * Feeds the text through a SAX parser and builds one element of the outer array at a time, so the
 * whole document never sits in memory as a tree. In [{"a":[1,2]},7] the object is handed over at
 * its closing brace as position 1, and 7 at once as position 2. Elements reach the callback before
 * the rest of the text is checked, so its results count only once Read returns normally.
 */
#include "data/BankElements.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace BankElements {

namespace {

// Builds each element of the outer array as its own value: a stack of the containers open in it, and
// the name for the next member of the innermost object.
class ElementBuilder final : public nlohmann::json_sax<BankJson> {
public:
    explicit ElementBuilder(const std::function<void(BankJson&&, std::size_t)>& each) : each(each) {}

    bool null() override { return Put(BankJson(nullptr)); }
    bool boolean(bool value) override { return Put(BankJson(value)); }
    bool number_integer(number_integer_t value) override { return Put(BankJson(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Put(BankJson(value)); }
    bool number_float(number_float_t value, const string_t&) override { return Put(BankJson(value)); }
    bool string(string_t& value) override { return Put(BankJson(std::move(value))); }
    bool binary(binary_t& value) override { return Put(BankJson::binary(std::move(value))); }
    bool start_object(std::size_t) override { return Open(BankJson::object()); }
    bool key(string_t& name) override
    {
        nextName = std::move(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(BankJson::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        // Throwing ends the parse at once, which is why Read can ignore the result of sax_parse.
        throw std::invalid_argument(std::string("question bank: ") + error.what());
    }

    // Whether the text's outermost value was an array.
    bool OuterIsArray() const { return outerIsArray; }
    // What `each` threw first, if anything.
    std::exception_ptr Failure() const { return failure; }

private:
    // Puts a finished value in place: a member or item of the innermost open container, a whole
    // element, or (outside the outer array) nothing.
    bool Put(BankJson&& value)
    {
        // With nothing open, depth 1 means an item directly in the outer array; at other depths
        // the value is a lone top-level one or lies in a skipped container, and is dropped.
        if (open.empty()) {
            if (depth == 1)
                Hand(std::move(value));
            return true;
        }
        BankJson& container = *open.back();
        // One pending name is enough, as a value follows its key directly. A repeated name
        // overwrites the earlier value.
        if (container.is_object())
            container[nextName] = std::move(value);
        else
            container.push_back(std::move(value));
        return true;
    }

    bool Open(BankJson&& container)
    {
        // Counted for skipped containers too, because Close lowers it for each one.
        ++depth;
        if (depth == 1) {
            outerIsArray = container.is_array();
            return true;
        }
        if (!outerIsArray || failure)
            return true;
        if (open.empty()) {
            element = std::move(container);
            open.push_back(&element);
            return true;
        }
        BankJson& parent = *open.back();
        BankJson* placed = nullptr;
        if (parent.is_object()) {
            placed = &(parent[nextName] = std::move(container));
        } else {
            parent.push_back(std::move(container));
            placed = &parent.back();
        }
        // The pointer stays valid while it is on the stack: only the innermost container grows,
        // and a parent gains its next item after this one is popped.
        open.push_back(placed);
        return true;
    }

    bool Close()
    {
        --depth;
        if (open.empty())
            return true;
        open.pop_back();
        if (open.empty())
            Hand(std::move(element));
        return true;
    }

    void Hand(BankJson&& value)
    {
        ++position;
        if (!outerIsArray || failure)
            return;
        try {
            each(std::move(value), position);
        } catch (...) {
            // Kept until the parse ends, so a syntax error further on takes precedence; later
            // elements are still parsed but no longer handed over.
            failure = std::current_exception();
        }
    }

    const std::function<void(BankJson&&, std::size_t)>& each;
    std::vector<BankJson*> open;
    BankJson element;
    std::string nextName;
    std::size_t depth = 0;
    std::size_t position = 0;
    bool outerIsArray = false;
    std::exception_ptr failure;
};

} // namespace

void Read(std::string_view text, const std::function<void(BankJson&& element, std::size_t position)>& each)
{
    ElementBuilder builder(each);
    BankJson::sax_parse(text, &builder);
    if (!builder.OuterIsArray())
        throw std::invalid_argument("question bank: the text is not a JSON array");
    if (builder.Failure())
        std::rethrow_exception(builder.Failure());
}

} // namespace BankElements

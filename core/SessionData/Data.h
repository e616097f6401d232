#pragma once
// Snapshots a persister hands to the session store. Data<> is the empty base the store keeps;
// Data<T> holds `value`, Data<T0, …, T4> hold `value0` … `value4`. A persister picks the form that
// fits its state and casts back to it when it loads:
//
//   std::shared_ptr<Data<>> SaveData() override { return std::make_shared<Data<int, bool>>(hits, open); }
//   void LoadData(const std::shared_ptr<Data<>>& data) override
//   {
//       if (auto saved = std::dynamic_pointer_cast<Data<int, bool>>(data)) { hits = saved->value0; ... }
//   }

#include <utility>

namespace CORE::SessionData {

template <class... T> class Data;

template <> class Data<> {
public:
    virtual ~Data() = default;
};

template <class T> class Data<T> : public Data<> {
public:
    explicit Data(T value) : value(std::move(value)) {}
    T value;
};

template <class T0, class T1> class Data<T0, T1> : public Data<> {
public:
    Data(T0 value0, T1 value1) : value0(std::move(value0)), value1(std::move(value1)) {}
    T0 value0;
    T1 value1;
};

template <class T0, class T1, class T2> class Data<T0, T1, T2> : public Data<> {
public:
    Data(T0 value0, T1 value1, T2 value2) : value0(std::move(value0)), value1(std::move(value1)), value2(std::move(value2))
    {
    }
    T0 value0;
    T1 value1;
    T2 value2;
};

template <class T0, class T1, class T2, class T3> class Data<T0, T1, T2, T3> : public Data<> {
public:
    Data(T0 value0, T1 value1, T2 value2, T3 value3)
        : value0(std::move(value0)), value1(std::move(value1)), value2(std::move(value2)), value3(std::move(value3))
    {
    }
    T0 value0;
    T1 value1;
    T2 value2;
    T3 value3;
};

template <class T0, class T1, class T2, class T3, class T4> class Data<T0, T1, T2, T3, T4> : public Data<> {
public:
    Data(T0 value0, T1 value1, T2 value2, T3 value3, T4 value4)
        : value0(std::move(value0)), value1(std::move(value1)), value2(std::move(value2)), value3(std::move(value3)),
          value4(std::move(value4))
    {
    }
    T0 value0;
    T1 value1;
    T2 value2;
    T3 value3;
    T4 value4;
};

} // namespace CORE::SessionData

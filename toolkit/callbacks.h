#pragma once
// Callback objects: what a widget calls when it is used, and the work the
// event loop runs on its passes. A widget owns its callback; the event
// manager does not own its work callbacks.

class GwWidget;

class GwCallBack {
public:
    virtual ~GwCallBack() = default;
    virtual void Invoke(GwWidget* widget, void* data) = 0;
};

// Calls a plain function; the widget and data are dropped.
class GwGenericCallBack : public GwCallBack {
public:
    using Function = void (*)();
    explicit GwGenericCallBack(Function function) : function(function) {}
    void Invoke(GwWidget*, void*) override {
        if (function) function();
    }

    Function function;
};

// Calls a member function of an object; the widget and data are dropped.
template <class T>
class GwObCallBack : public GwCallBack {
public:
    using Member = void (T::*)();
    GwObCallBack(Member member, T* object) : member(member), object(object) {}
    void Invoke(GwWidget*, void*) override {
        if (object && member) (object->*member)();
    }

    Member member;
    T* object;
};

class GwWorkCallBack {
public:
    virtual ~GwWorkCallBack() = default;
    virtual void Run() = 0;
    // True for a procedure that looks at the clock on every pass: while one
    // is listed an idle pass waits only a few milliseconds. One that answers
    // false asks the event manager for the passes it needs (WakeBy,
    // WakeWhenReadable) on every run that leaves something to do later.
    virtual bool PollsEveryPass() const { return true; }
};

class GwWorkGenericCallBack : public GwWorkCallBack {
public:
    using Function = void (*)();
    explicit GwWorkGenericCallBack(Function function, bool pollsEveryPass = true)
        : function(function), polls(pollsEveryPass) {}
    void Run() override {
        if (function) function();
    }
    bool PollsEveryPass() const override { return polls; }

    Function function;
    bool polls;
};

template <class T>
class GwWorkObCallBack : public GwWorkCallBack {
public:
    using Member = void (T::*)();
    GwWorkObCallBack(Member member, T* object, bool pollsEveryPass = true)
        : member(member), object(object), polls(pollsEveryPass) {}
    void Run() override {
        if (object && member) (object->*member)();
    }
    bool PollsEveryPass() const override { return polls; }

    Member member;
    T* object;
    bool polls;
};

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
};

class GwWorkGenericCallBack : public GwWorkCallBack {
public:
    using Function = void (*)();
    explicit GwWorkGenericCallBack(Function function) : function(function) {}
    void Run() override {
        if (function) function();
    }

    Function function;
};

template <class T>
class GwWorkObCallBack : public GwWorkCallBack {
public:
    using Member = void (T::*)();
    GwWorkObCallBack(Member member, T* object) : member(member), object(object) {}
    void Run() override {
        if (object && member) (object->*member)();
    }

    Member member;
    T* object;
};

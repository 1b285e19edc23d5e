#pragma once
// The base of every core service: created on first use, never destroyed.

template <class T>
class TemplateSingleton {
public:
    static T* GetInstance() {
        if (!m_pInstance) m_pInstance = new T();
        return m_pInstance;
    }

protected:
    TemplateSingleton() = default;
    virtual ~TemplateSingleton() = default;
    TemplateSingleton(const TemplateSingleton&) = delete;
    TemplateSingleton& operator=(const TemplateSingleton&) = delete;

private:
    static inline T* m_pInstance = nullptr;
};

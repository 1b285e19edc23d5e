#pragma once
// The base of every core service: created on first use. The game never
// destroys one; tests release it so that the next use starts afresh.

template <class T>
class TemplateSingleton {
public:
    static T* GetInstance() {
        if (!m_pInstance) m_pInstance = new T();
        return m_pInstance;
    }
    // Destroys the instance, if any; the next GetInstance makes a new one.
    static void ReleaseInstance() {
        delete m_pInstance;
        m_pInstance = nullptr;
    }

protected:
    TemplateSingleton() = default;
    virtual ~TemplateSingleton() = default;
    TemplateSingleton(const TemplateSingleton&) = delete;
    TemplateSingleton& operator=(const TemplateSingleton&) = delete;

private:
    static inline T* m_pInstance = nullptr;
};

/*
 * Gathers typed data into a QMimeData, puts it on the application's QClipboard and reads back what
 * is there. The free functions in platformmime do the reading for a given QMimeData and turn
 * exceptions into false with empty output; PlatformClipboard passes them the clipboard's current
 * data. The nested Clipboard object listens for changes, refreshes the remembered text flag and
 * then runs the callback. Ownership moves one way: PlatformMimeData owns its QMimeData until Set
 * takes it out and hands it to the clipboard.
 */
#include "platform/PlatformClipboard.h"

#include "platform/PlatformMimeQt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

namespace {

// Null without an application object and also with a plain QCoreApplication, since
// QGuiApplication::clipboard needs the GUI one.
QClipboard* TheClipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::clipboard()
               : nullptr;
}

}  // namespace

namespace platformmime {

bool HasFormat(const QMimeData* data, const char* mimeType)
{
    return data && mimeType && data->hasFormat(QString::fromUtf8(mimeType));
}

// A format that is there with no bytes gives true and an empty string, so the result, not the
// size, tells whether it was found.
bool ReadFormat(const QMimeData* data, const char* mimeType, std::string& bytes)
{
    bytes.clear();
    if (!HasFormat(data, mimeType))
        return false;
    try {
        const QByteArray read = data->data(QString::fromUtf8(mimeType));
        bytes.assign(read.constData(), size_t(read.size()));
    } catch (...) {
        bytes.clear();
        return false;
    }
    return true;
}

bool HasText(const QMimeData* data)
{
    return data && data->hasText();
}

bool ReadText(const QMimeData* data, std::string& text)
{
    text.clear();
    if (!HasText(data))
        return false;
    try {
        text = data->text().toStdString();
    } catch (...) {
        text.clear();
        return false;
    }
    return true;
}

}  // namespace platformmime

// A null mQt means nothing is gathered.
struct PlatformMimeData::Data {
    // Made when first needed and after the clipboard took the last one.
    QMimeData* Qt()
    {
        if (!mQt)
            mQt = new QMimeData;
        return mQt;
    }
    QMimeData* mQt = nullptr;  // owned
};

PlatformMimeData::PlatformMimeData() : mData(new Data) {}

PlatformMimeData::~PlatformMimeData()
{
    delete mData->mQt;
    delete mData;
}

// QByteArray copies the bytes, so the caller's buffer need not outlive the call.
bool PlatformMimeData::AddFormat(const char* mimeType, const void* bytes, uint32_t size)
{
    if (!mimeType || !*mimeType)
        return false;
    try {
        mData->Qt()->setData(QString::fromUtf8(mimeType),
                             QByteArray(static_cast<const char*>(bytes), qsizetype(size)));
    } catch (...) {
        return false;
    }
    return true;
}

// length counts UTF-8 bytes, not characters: "né" has length 3. A failure is not reported.
void PlatformMimeData::SetText(const char* text, uint32_t length)
{
    try {
        mData->Qt()->setText(QString::fromUtf8(text, qsizetype(length)));
    } catch (...) {
    }
}

// Forgetting the pointer here keeps the destructor from deleting what the caller now owns; a later
// AddFormat starts a new object.
QMimeData* PlatformMimeData::Take()
{
    QMimeData* taken = mData->mQt;
    mData->mQt = nullptr;
    return taken;
}

// Also true for an object that was made but holds no format, as after a failed AddFormat.
bool PlatformMimeData::IsEmpty() const
{
    return !mData->mQt || mData->mQt->formats().isEmpty();
}

struct PlatformClipboard::Clipboard {
    Clipboard(QClipboard* qt, ChangeCallback callback, void* context)
        : mQt(qt), mCallback(callback), mContext(context)
    {
        // Contents that were there before the connection send no signal, so the flag needs a first
        // reading.
        mHasText = Current() && Current()->hasText();
        mConnection = QObject::connect(mQt, &QClipboard::changed, [this](QClipboard::Mode mode) {
            // Other modes, such as X11's mouse selection, report through the same signal and are
            // ignored.
            if (mode == QClipboard::Clipboard)
                Changed();
        });
    }
    // The lambda holds this, and the application's clipboard may live on, so the connection has to
    // end here.
    ~Clipboard() { QObject::disconnect(mConnection); }

    const QMimeData* Current() const { return mQt->mimeData(QClipboard::Clipboard); }
    // The QPointer turns null when the clipboard deletes our data, so a later object at the same
    // address is not taken for ours.
    bool IsOwn() const { return mLast && Current() == mLast.data(); }

    void Changed()
    {
        const QMimeData* data = Current();
        // Updated before the callback, which may ask HasText.
        mHasText = data && data->hasText();
        if (mCallback)
            mCallback(mContext, IsOwn());
    }

    QClipboard* mQt;           // the application's; not owned
    QPointer<QMimeData> mLast;  // what this object put there last; the clipboard owns it
    bool mHasText = false;
    ChangeCallback mCallback;
    void* mContext;
    QMetaObject::Connection mConnection;
};

PlatformClipboard::PlatformClipboard(ChangeCallback callback, void* context)
    : mClipboard(nullptr)
{
    QClipboard* qt = TheClipboard();
    if (!qt)
        return;
    try {
        mClipboard = new Clipboard(qt, callback, context);
    } catch (...) {
        mClipboard = nullptr;
    }
}

PlatformClipboard::~PlatformClipboard()
{
    delete mClipboard;
}

bool PlatformClipboard::Set(PlatformMimeData& data)
{
    if (!mClipboard)
        return false;
    try {
        if (data.IsEmpty()) {
            // Cleared first, so that a callback run by clear does not see the contents as ours.
            mClipboard->mLast = nullptr;
            mClipboard->mQt->clear(QClipboard::Clipboard);
            return true;
        }
        QMimeData* qt = data.Take();
        // Known as ours before the change signal that setMimeData sends.
        mClipboard->mLast = qt;
        mClipboard->mQt->setMimeData(qt, QClipboard::Clipboard);
    } catch (...) {
        return false;
    }
    return true;
}

bool PlatformClipboard::IsOwn() const
{
    return mClipboard && mClipboard->IsOwn();
}

bool PlatformClipboard::HasFormat(const char* mimeType)
{
    return mClipboard && platformmime::HasFormat(mClipboard->Current(), mimeType);
}

bool PlatformClipboard::ReadFormat(const char* mimeType, std::string& bytes)
{
    // Cleared here too, because an inert object never gets to platformmime::ReadFormat.
    bytes.clear();
    return mClipboard && platformmime::ReadFormat(mClipboard->Current(), mimeType, bytes);
}

bool PlatformClipboard::HasText()
{
    return mClipboard && mClipboard->mHasText;
}

bool PlatformClipboard::ReadText(std::string& text)
{
    text.clear();
    return mClipboard && platformmime::ReadText(mClipboard->Current(), text);
}

#include "toolkit/skin_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QVariant>

#include "toolkit/control.h"
#include "toolkit/window.h"

namespace toolkit {

QColor ColorFromArgb(uint32_t argb) {
    return QColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, (argb >> 24) & 0xFF);
}

void SkinPanel::SetBorder(uint32_t argb, int width, int radius) {
    mBorder = argb;
    mBorderWidth = width;
    mRadius = radius;
    update();
}

void SkinPanel::paintEvent(QPaintEvent*) {
    if (mBackground == 0 && mBorder == 0 && mImage.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(area, mRadius, mRadius);
    if (mBackground != 0) {
        painter.fillPath(shape, ColorFromArgb(mBackground));
    }
    if (!mImage.isNull()) {
        QSize size = mImage.size().scaled(this->size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.drawPixmap(target, mImage);
    }
    if (mBorder != 0 && mBorderWidth > 0) {
        painter.setPen(QPen(ColorFromArgb(mBorder), mBorderWidth));
        painter.drawPath(shape);
    }
}

void SkinButton::SetStateImage(ButtonState state, const QPixmap& image) {
    mImages[static_cast<size_t>(state)] = image;
    update();
}

bool SkinButton::HasImages() const {
    return !mImages[static_cast<size_t>(ButtonState::Normal)].isNull();
}

void SkinButton::paintEvent(QPaintEvent* event) {
    if (!HasImages() && mForeImage.isNull()) {
        QPushButton::paintEvent(event);
        return;
    }
    if (!HasImages()) {
        QPushButton::paintEvent(event);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (HasImages()) {
        ButtonState state = ButtonState::Normal;
        if (!isEnabled()) {
            state = ButtonState::Disabled;
        } else if (isDown()) {
            state = ButtonState::Pushed;
        } else if (isChecked()) {
            state = ButtonState::Selected;
        } else if (underMouse()) {
            state = ButtonState::Hot;
        }
        const QPixmap* image = &mImages[static_cast<size_t>(state)];
        if (image->isNull()) {
            image = &mImages[static_cast<size_t>(ButtonState::Normal)];
        }
        painter.drawPixmap(rect(), *image);
        if (!text().isEmpty()) {
            painter.setPen(palette().color(QPalette::ButtonText));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, text());
        }
    }
    if (!mForeImage.isNull()) {
        QSize size = mForeImage.size().scaled(this->size() * 0.7, Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(rect().center());
        painter.drawPixmap(target, mForeImage);
    }
}

SwitchButton::SwitchButton(QWidget* parent) : UserToggleAware<QAbstractButton>(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

// The switch's measures at 100 %; the window's display scale multiplies them
// like every other control's.
namespace {
constexpr int kSwitchEdge = 2;
constexpr int kTrackMin = 8;
constexpr int kTrackMax = 16;
constexpr int kTrackRoom = 8;  // above and below the track together
constexpr int kKnobInset = 2;
constexpr int kTextGap = 8;
}  // namespace

int SwitchButton::Scale() const {
    const QVariant control = property("tqControl");
    const int scale = control.isValid()
                          ? static_cast<Control*>(control.value<void*>())->OwnerWindow().Scale()
                          : 100;
    return scale > 0 ? scale : 100;
}

int SwitchButton::Scaled(int pixels) const {
    return pixels * Scale() / 100;
}

QSize SwitchButton::sizeHint() const {
    return {Scaled(120), Scaled(28)};
}

int SwitchButton::TrackHeight() const {
    return qBound(Scaled(kTrackMin), height() - Scaled(kTrackRoom), Scaled(kTrackMax));
}

int SwitchButton::TextLeft() const {
    return Scaled(kSwitchEdge) + TrackHeight() * 2 + Scaled(kTextGap);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int trackHeight = TrackHeight();
    const int trackWidth = trackHeight * 2;
    const QRectF track(Scaled(kSwitchEdge), (height() - trackHeight) / 2.0, trackWidth,
                       trackHeight);
    QColor on(0x2E, 0xA0, 0x43);
    QColor off(0x4A, 0x50, 0x5A);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? on : off);
    if (!isEnabled()) {
        painter.setOpacity(0.5);
    }
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const qreal inset = Scaled(kKnobInset);
    const qreal knob = trackHeight - 2 * inset;
    const qreal knobX = isChecked() ? track.right() - knob - inset : track.left() + inset;
    painter.setBrush(QColor(0xF2, 0xF4, 0xF7));
    painter.drawEllipse(QRectF(knobX, track.top() + inset, knob, knob));
    painter.setPen(palette().color(QPalette::ButtonText));
    QRect textArea = rect().adjusted(TextLeft(), 0, 0, 0);
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, text());
}

void CircleProgress::SetValue(int value) {
    mValue = qBound(0, value, mMaximum);
    update();
}

void CircleProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    int side = qMin(width(), height());
    int pen = qMax(3, side / 12);
    QRectF ring((width() - side) / 2.0 + pen, (height() - side) / 2.0 + pen, side - 2.0 * pen,
                side - 2.0 * pen);
    painter.setPen(QPen(QColor(0x3A, 0x40, 0x4A), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(0x1E, 0x9B, 0xE8), pen, Qt::SolidLine, Qt::RoundCap));
    if (mSpinning) {
        const int start = 90 * 16 - static_cast<int>(360.0 * 16 * mValue / mMaximum);
        painter.drawArc(ring, start, -90 * 16);
        return;
    }
    int span = -static_cast<int>(360.0 * 16 * mValue / mMaximum);
    painter.drawArc(ring, 90 * 16, span);
    // The share grows with the ring, whatever the display scale.
    QFont share = font();
    share.setPixelSize(qMax(8, side / 5));
    painter.setFont(share);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, QString::number(mValue * 100 / mMaximum) + "%");
}

}  // namespace toolkit

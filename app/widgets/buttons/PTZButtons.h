#pragma once
// The round eight-way PTZ pad: nine command buttons, each cut out of one full-size square by a
// polygon mask, so the nine show one skin picture of the whole pad.
#include <QSize>
#include <QString>
#include <QWidget>

class CPushButton;

// What the pad takes from the skin.
struct PTZ_PAD_SKIN {
    QSize size;
    int outRadius = 0;
    int inRadius = 0;
    QString normal;
    QString hover;
    QString checked;
};

class CPTZButtons : public QWidget {
    Q_OBJECT
public:
    // Skinned from the application context.
    explicit CPTZButtons(QWidget* parent = nullptr);
    CPTZButtons(const PTZ_PAD_SKIN& skin, QWidget* parent);

    static PTZ_PAD_SKIN SkinFromContext();

    CPushButton* m_btnUp = nullptr;
    CPushButton* m_btnUpRight = nullptr;
    CPushButton* m_btnUpLeft = nullptr;
    CPushButton* m_btnRight = nullptr;
    CPushButton* m_btnDown = nullptr;
    CPushButton* m_btnDownLeft = nullptr;
    CPushButton* m_btnDownRight = nullptr;
    CPushButton* m_btnLeft = nullptr;
    CPushButton* m_btnCenter = nullptr;

private:
    void Build(const PTZ_PAD_SKIN& skin);
    CPushButton* MakePart(const QPolygon& shape);

    QSize m_padSize;
};

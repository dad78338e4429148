#pragma once

#include <QPushButton>
#include <QString>

// A button that starts a long run: disabled with the caption of the work while it lasts, then
// enabled with the caption it ends with, however the run ends.
class TBotaoOcupado {
public:
    TBotaoOcupado(QPushButton* botao, const QString& durante, const QString& depois)
        : botao_(botao), depois_(depois) {
        botao_->setText(durante);
        botao_->setEnabled(false);
    }
    ~TBotaoOcupado() {
        botao_->setText(depois_);
        botao_->setEnabled(true);
    }
    TBotaoOcupado(const TBotaoOcupado&) = delete;
    TBotaoOcupado& operator=(const TBotaoOcupado&) = delete;

private:
    QPushButton* botao_;
    QString depois_;
};

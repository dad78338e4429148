#pragma once

#include "catalogue/JanelaCatalogo.h"
#include "nfe/RegrasNFe.h"

#include <QMap>

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Regras NFe": the one row of the NF-e rules, kept in edit from the window's opening until
// "&Confirmar" writes it (creating it when the table has none) or the window closes without it.
class TFrmRegrasNFe : public TJanelaCatalogo {
    Q_OBJECT
public:
    explicit TFrmRegrasNFe(QWidget* parent = nullptr, tulvar::db::Connection* conexao = nullptr);
    ~TFrmRegrasNFe() override;

    QCheckBox* usar_regras = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* Cancelar = nullptr;
    // The profile field of a column ("sp", "tocantins", "possui_ip") and its lookup button.
    QLineEdit* campo(const QString& coluna) const { return campos_.value(coluna); }
    QToolButton* botao(const QString& coluna) const { return botoes_.value(coluna); }

    void FormCreate();
    void ConfirmarClick();
    void PesquisaCfopClick(const QString& coluna);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void montaCampo(class QGridLayout* grade, const CampoRegraNFe& c, int linha, int coluna);
    TRegrasNFe valores() const;

    QMap<QString, QLineEdit*> campos_;
    QMap<QString, QToolButton*> botoes_;
    std::optional<qint64> pk_; // the row shown; empty: a new one, written only by "&Confirmar"
};

extern TFrmRegrasNFe* FrmRegrasNFe;

#pragma once

#include "nfe/ImpostosLinhaNFe.h"

#include <QDialog>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEditorValor;

// "Impostos da NFe": the tax columns of one product line, edited by hand. The dialog works on a
// copy of the line: "&Confirmar" hands it back (Linha()) for the caller to post, "C&ancelar" and
// Esc leave the line as it was.
class TFrmImpostosNFe : public QDialog {
    Q_OBJECT
public:
    // `total` is the line's `valor_total`, `regime` the store's `geral_regimecrt`; with
    // `PermiteAlterarImpostos` false every field is read-only.
    TFrmImpostosNFe(nfe::TLinhaImpostos linha, tulvar::Decimal total, int regime, bool PermiteAlterarImpostos,
                    QWidget* parent = nullptr);

    const nfe::TLinhaImpostos& Linha() const { return linha_; }
    bool AlterouImpostos = false;

    QTabWidget* Paginas = nullptr;
    QPushButton* btnConfirmar = nullptr;
    QPushButton* btnCancelar = nullptr;
    TEditorValor* Valor(const QString& coluna) const { return valores_.value(coluna); }
    QComboBox* Lista(const QString& coluna) const { return listas_.value(coluna); }
    QLineEdit* cenq_ipi = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void MontaJanela();
    void FormShow();
    void Mostra();
    void Alterou(const QString& coluna, const QVariant& valor);
    void HabilitaIpi();

    nfe::TLinhaImpostos linha_;
    tulvar::Decimal total_;
    int regime_;
    bool permite_;
    bool mostrada_ = false;
    QMap<QString, TEditorValor*> valores_;
    QMap<QString, QComboBox*> listas_;
};

class TFrmEmitirNFE;
// The "Impostos" button on the product line `pk`: the dialog shown modally, read-only unless it may
// change and the note allows it; on "&Confirmar" the line's taxes are posted. True when they were.
bool AbreImpostosNFe(TFrmEmitirNFE& janela, qint64 pk, bool permiteAlterar);
// The note may not have its lines' taxes changed: browsed, authorised, cancelled or voided.
bool ImpostosSomenteLeitura(bool edicao, const QMap<QString, QVariant>& cabecalho);

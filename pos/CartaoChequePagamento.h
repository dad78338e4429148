#pragma once

#include "platform/core/Decimal.h"
#include "pos/ControlesPagamento.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QPushButton;

// The card and cheque sub-pages of the payment dialog, on the cash page and, for the down
// payment, on the credit page.

namespace tulvar::pos {

// The card choices: on the cash page `PagCartao`, on the credit page `PagCartao2` (the down
// payment's, with their names ending in "2").
class TPaginaCartaoPagamento : public QWidget {
    Q_OBJECT
public:
    TPaginaCartaoPagamento(bool entrada, QWidget* parent = nullptr);

    QGroupBox* grupoTipo = nullptr;
    QButtonGroup* tipo_cartao = nullptr; // ids 0 "D", 1 "C"
    QGroupBox* grupoCredito = nullptr;
    QButtonGroup* tipo_cartao_credito = nullptr; // ids 0 "V", 1 "P"
    QGroupBox* grupoBandeira = nullptr;
    QButtonGroup* bandeira_cartao = nullptr; // ids 0 "V", 1 "M", 2 "O"
    QCheckBox* antecipacao = nullptr;        // the cash page only
    QGroupBox* grupoParcelas = nullptr;      // "Opções de Parcelamento de Cartão" / `cxGroupBox4`
    QLabel* lblParcelamento = nullptr;
    QComboBox* ListaParcelasCartao = nullptr;
    TListaTrabalho* Parcelas = nullptr; // the card installment work table

    // The letters of the choices, by the radios' ids; empty for no choice.
    static QString Letra(const QButtonGroup* g, const char* letras);
    static void Escolhe(QButtonGroup* g, const char* letras, const QString& letra);
};

// The pre-dated cheques: `PagChequePre` on the cash page, `PagChequePre2` on the credit page.
class TPaginaChequePagamento : public QWidget {
    Q_OBJECT
public:
    TPaginaChequePagamento(bool entrada, QWidget* parent = nullptr);

    QComboBox* ListaParcelasCheque = nullptr; // "1" to "12"; the cash page only
    TListaTrabalho* Cheques = nullptr;
    // Registers the current cheque.
    QPushButton* Cadastrar = nullptr;
};

// The card and cheque sub-pages as their amounts stand: hidden without either, and only the
// page of an amount given open.
void MostraSubPaginas(QTabWidget* sub, int iCheque, int iCartao, const Decimal& cheque,
                      const Decimal& cartao);

} // namespace tulvar::pos

#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "receivables/ContasReceber.h"
#include "shell/ConfigSistema.h"
#include "shell/ParametrosEstacao.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QFrame;
class QMenu;
class QStatusBar;
class QTableView;
class TFrmMenu;
class TPesquisaDados;

namespace tulvar::receivables {
class TModeloReceber;
class TPainelBaixasRecebimento;
class TPainelClienteRecebimento;
class TTeclasRecebimento;
} // namespace tulvar::receivables

// What the settlement screen takes from the main window.
struct TAmbienteRecebimento {
    std::function<bool()> ecf;              // the station runs a fiscal printer
    std::function<void()> abreGavetaFiscal; // the main window's drawer command of that printer
    TConfigSistema empresa;                 // the company on the vouchers
    // The store's fiscal settings as the main window holds them (the statement's heading); none:
    // the station's row is read.
    const TParametros* parametrosNFE = nullptr;
    QString logo; // the company's logo picture
    QString skin; // the station's appearance
    // A manager's authorization; none: refused.
    std::function<bool()> gerente;
    // The logged-in user, on the settlement's movement.
    std::optional<qint64> codigoUsuario;
    QString nomeUsuario;
};

// "Recebimento De Conta": the cash desk settles a customer's open installments. The operator picks
// the customer (or finds the account by a document or a sale's protocol), opens the account, sees
// every open installment brought up to date and marks what is paid, in full or in part, or spreads
// an amount over the oldest ones. The marks are written to the installments at once. The screen
// also opens the cash drawer, prints the customer's statement and shows what a sale contained.
class TFrmRecebimentoConta : public QWidget {
    Q_OBJECT
public:
    TFrmRecebimentoConta(tulvar::db::Connection& conexao, int estacao, TAmbienteRecebimento ambiente = {},
                         QWidget* parent = nullptr);
    ~TFrmRecebimentoConta() override;

    tulvar::receivables::TPainelClienteRecebimento* Panel1 = nullptr;
    QFrame* Painel2 = nullptr;
    QTableView* GridReceber = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* OQueComprou1 = nullptr;
    tulvar::receivables::TPainelBaixasRecebimento* Painel3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    TPesquisaDados* PesquisaDados1 = nullptr; // customers
    TPesquisaDados* PesquisaDados2 = nullptr; // salespeople

    // The station's cash settings, and its cash session read when the screen is shown.
    TParametros Parametros{QStringLiteral("Parametros")};
    int NumeroCaixa = 0;
    // The session's post-dated cheque table of the closing under way.
    QString TabelaTemp;
    // The open installments as the grid shows them.
    tulvar::receivables::TModeloReceber* Receber = nullptr;

    int Estacao() const { return estacao_; }
    tulvar::db::Connection& Conexao() { return conexao_; }
    const TAmbienteRecebimento& Ambiente() const { return ambiente_; }
    bool ContaAberta() const { return contaAberta_; }
    // The current row of the grid, or nothing.
    std::optional<int> LinhaAtual() const;

    void FormShow();
    void abrir_contaClick();
    void codigo_clientePropertiesButtonClick();
    // A key typed into the customer code: true when it was taken (it opened the lookup).
    bool codigo_clienteKeyPress(QChar tecla);
    void codigo_clientePropertiesEditValueChanged();
    void codigo_vendedorPropertiesButtonClick();
    void codigo_vendedorPropertiesEditValueChanged();
    void valor_pesquisaExit();
    void valor_pesquisaPropertiesButtonClick();
    void baixar_totalClick();
    void estornar_baixaClick();
    void baixar_parcialClick();
    void baixar_valorClick();
    void GridReceberDBTableView1CellDblClick();
    void valor_parcialExit();
    void novo_vencimentoExit();
    void abrir_gavetaClick();
    void fechar_contaClick();
    void imprimir_extratoClick();
    void OQueComprou1Click();

    // The customer's installments brought up to date and listed; false (with its message) when
    // there is none open.
    bool IniciaContas();
    void TotalizaContas();
    // The list read again as stored, the current row kept.
    void TotalizaDebitoAcumulado();
    static tulvar::Decimal ArredondaUltimaCasaDecimal(const tulvar::Decimal& valor);
    // Yes/No captioned "Pergunta", No the default; true unless the answer is No.
    static bool perguntaNao(const QString& mensagem);

    // Esc: the closing of an open account, else the screen closes.
    void Esc();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Monta();
    void Liga();
    void MostraConta(std::optional<int> linha);
    void Fecha();
    // Back to no account: the customer cleared, the list and the bottom panel hidden.
    void Reinicia();
    // The payment asked and, confirmed, booked; the temporary cheque table already made.
    void PagaConta(const tulvar::Decimal& recebido);
    std::optional<qint64> CodigoCliente() const;
    // Writes the marks of the rows and shows the new totals.
    void Marcou(const QList<int>& linhas);
    // The mark of the current row, written at once.
    void MarcaLinha(const std::function<void(tulvar::receivables::TParcelaReceber&)>& marca);
    void ConfiguraPesquisas();
    void NomeClienteDoCodigo(qint64 codigo);

    tulvar::db::Connection& conexao_;
    int estacao_;
    TAmbienteRecebimento ambiente_;
    tulvar::receivables::TTeclasRecebimento* teclas_ = nullptr;
    tulvar::receivables::TOrdemParcelas ordem_ = tulvar::receivables::TOrdemParcelas::Vencimento;
    QString codigoConferido_; // the customer code whose name is shown
    bool contaAberta_ = false;
    bool exibido_ = false;
};

// The one instance of the screen.
extern TFrmRecebimentoConta* FrmRecebimentoConta;

// The screen of "&Recebimento De Contas", on the main window's connection, station and settings.
TFrmRecebimentoConta* CriaRecebimentoConta(TFrmMenu& menu);

#pragma once

#include "platform/db/Connection.h"
#include "quotes/ManutencaoOrcamentos.h"
#include "quotes/ReimpressaoOrcamento.h"

#include <QWidget>

#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TModeloLinhas;

namespace tulvar::ui {
class ResultModel;
}

// "Manutenção de Orçamentos": the stored quotes of a period with each one's profit; a new header,
// its cells typed while it is open, its items, re-opening a booked quote and booking it again,
// deleting an open one, reprinting a booked quote and mailing any as a PDF. The state changes and
// their stock are ManutencaoOrcamentos' rules, the printing ReimpressaoOrcamento's.
class TFrmManutencaoOrcamentos : public QWidget {
    Q_OBJECT
public:
    TFrmManutencaoOrcamentos(tulvar::db::Connection& conexao, int estacao, QString usuario,
                             QWidget* parent = nullptr);
    ~TFrmManutencaoOrcamentos() override;

    QDateEdit* Ini = nullptr;
    QDateEdit* Fim = nullptr;
    QRadioButton* filtroTodos = nullptr;
    QRadioButton* filtroFinalizados = nullptr;
    QRadioButton* filtroEmAberto = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* cxButton1 = nullptr; // "&Alterar - [F4]"
    QPushButton* Pesquisar = nullptr;
    QPushButton* Produtos = nullptr;
    QPushButton* Pagtos = nullptr; // "[Alt + F] - Finalizar"
    QPushButton* Imprimir = nullptr;
    QPushButton* enviar_email = nullptr;
    QTableView* GridOrcamentos1 = nullptr;
    QLineEdit* total_vista = nullptr;
    QLineEdit* total_prazo = nullptr;
    QLabel* StatusBar0 = nullptr;
    tulvar::ui::ResultModel* Orcamentos1 = nullptr;

    bool CodigoNaoEncontrado = false;

    // A manager's authorisation (the main window's).
    std::function<bool()> AutorizacaoGerente;
    // The main window's mail window, given the quote's PDF; "Enviar Email" stays disabled until
    // it is set.
    std::function<void(const tulvar::quotes::TEmailOrcamento&)> EnviaEmail;
    // The product search and the price-list picker of the items window.
    std::function<std::optional<qint64>(QWidget*)> PesquisaProduto;

    void incluirClick();
    void excluirClick();
    void cxButton1Click();
    void PesquisarClick();
    void ProdutosClick();
    void PagtosClick();
    void ImprimirClick();
    void enviar_emailClick();
    void IniPropertiesEditValueChanged();

    // The quote in focus, or nothing.
    std::optional<qint64> OrcamentoFocado() const;
    int LinhaFocada() const;
    // The list read again, the focus on the quote `numero` when it is listed (else the last one).
    void Recarrega(std::optional<qint64> numero = std::nullopt);
    tulvar::db::Connection& Conexao() { return conexao_; }
    int Estacao() const { return estacao_; }
    const tulvar::quotes::TParametrosManutencao& Parametros() const { return parametros_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QString Campo(int linha, const char* campo) const;
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    void CodigoClienteDigitado(qint64 numero, const QString& texto);
    void CodigoVendedorDigitado(qint64 numero, const QString& texto);
    void PesquisaCodigo(bool cliente);
    void EditaCelula(const char* campo);
    bool Autoriza();
    tulvar::quotes::TDadosSlipOrcamento DadosSlip() const;
    void ImprimeFinalizado(qint64 numero);
    void MostraTotais();
    bool TeclaPressionada(QKeyEvent* k);

    tulvar::db::Connection& conexao_;
    int estacao_ = 1;
    QString usuario_;
    tulvar::quotes::TParametrosManutencao parametros_;
    TModeloLinhas* modelo_ = nullptr;
};

extern TFrmManutencaoOrcamentos* FrmManutencaoOrcamentos;

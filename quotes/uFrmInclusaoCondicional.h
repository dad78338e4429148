#pragma once

#include "platform/core/Decimal.h"
#include "platform/db/Connection.h"
#include "quotes/TabelasCondicional.h"
#include "shell/ParametrosEstacao.h"

#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class TModeloLinhas;
class TPesquisaDados;

namespace tulvar::ui {
class ResultModel;
}

// The consignment's header while it is typed; written into the station's header work table by
// the finish.
struct TCabecalhoCondicional {
    QDate emissao;
    int tipo = 0; // 0 "Condicional", 1 "Comodato"
    std::optional<qint64> codigo_cliente, codigo_vendedor;
    QString nome_cliente, nome_vendedor, nome_usuario;
    std::array<QString, 4> obs;
    tulvar::Decimal total, total_prazo;
};

// "Inclusão De Condicional": goods handed to a customer on approval or on loan are typed here,
// with their prices and the seller, into the station's work tables, and handed to the booking at
// the finish. Creating the screen creates the work tables that are missing (a failure keeps it
// from opening); every new consignment empties them and closing the screen drops them.
class TFrmInclusaoCondicional : public QWidget {
    Q_OBJECT
public:
    TFrmInclusaoCondicional(tulvar::db::Connection& c, const QString& estacao, const QString& usuario,
                            QWidget* parent = nullptr);
    ~TFrmInclusaoCondicional() override;

    // The booking of the typed consignment, true when it was committed; LancaCondicionalTela
    // unless a test puts another in its place. Without one nothing is booked and the consignment
    // stays on the screen.
    static std::function<bool(TFrmInclusaoCondicional&)>& LancarCondicional();
    // Stores, takes the stock out and prints the slip (LancamentoCondicionalTela.cpp); an error
    // rolls everything back and reaches the caller, the consignment staying on the screen.
    static bool LancaCondicionalTela(TFrmInclusaoCondicional& f);
    // The main window's customer record sheet ("?").
    std::function<void(qint64 codigo)> ConsultaCadastroCliente;

    // Header.
    QLineEdit* emissao = nullptr;
    QComboBox* tipo = nullptr;
    QLineEdit* codigo_cliente = nullptr;
    QPushButton* codigo_clienteBotao = nullptr;
    QPushButton* codigo_clienteConsulta = nullptr;
    QLineEdit* nome_cliente = nullptr;
    QLineEdit* endereco = nullptr;
    QLineEdit* uf = nullptr;
    QLineEdit* cidade = nullptr;
    QLineEdit* codigo_vendedor = nullptr;
    QPushButton* codigo_vendedorBotao = nullptr;
    QLineEdit* nome_vendedor = nullptr;
    std::array<QLineEdit*, 4> obs{};
    QLabel* ImagemStatus = nullptr;
    std::array<QPixmap, 4> cara;
    QPushButton* cxButton1 = nullptr; // "Abandonar a Inclusão"
    // Lines and totals.
    QTableView* GridTmpCondicional2 = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Finalizar = nullptr;
    QLineEdit* total = nullptr;
    QLineEdit* total_prazo = nullptr;
    QWidget* caixaTotalPrazo = nullptr;
    QStatusBar* StatusBar = nullptr;

    TCabecalhoCondicional TmpCondicional1;
    QString TabelaTmpCondicional1, TabelaTmpCondicional2;
    const tulvar::quotes::TTabelasCondicional& Tabelas() const { return tabelas_; }
    TParametros ParametrosGeraisMovimento{QStringLiteral("ParametrosGeraisMovimento")};
    TParametros ParametrosCondicional{QStringLiteral("ParametrosCondicional")};
    QString ModoArredondar;
    bool BloqCli = false;
    bool CodigoNaoEncontrado = false;
    tulvar::db::Connection& Conexao() const { return c_; }

    void IniciarCondicional();
    void ChecaStatusCliente();
    void TotalizaCondicional();

    void incluirClick();
    void excluirClick();
    void FinalizarClick();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Building (uFrmInclusaoCondicional.cpp).
    void MontaCabecalho();
    void MontaLinhas();
    void Tecla(QKeyEvent* k, QWidget* alvo, bool& tratada);
    bool MostraPrazo() const;
    void Fecha();
    // Customer and seller (ClienteCondicional.cpp).
    void LigaCabecalho();
    void SaidaCodigo(QLineEdit* campo);
    void ClienteDigitado();
    void ClientePesquisa();
    void ClienteConsulta();
    void LimpaCliente();
    void NomeEditavel(bool editavel);
    void VendedorDigitado();
    void VendedorPesquisa();
    bool AceitaIrregular(const QString& credito, const QString& spc) const;
    // The screen's lookups: by name over every row of `tabela`, keyed by its code, the first two
    // columns shown with these captions.
    void PreparaPesquisa(TPesquisaDados& p, const QString& tabela, const QString& colunas,
                         const QStringList& legendas, const QString& titulo);
    // Lines (LinhasCondicional.cpp).
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    void ProdutoDigitado(qint64 pk, const QString& texto);
    void ProdutoPesquisa();
    void PrecoDigitado(qint64 pk, const QString& texto);
    void QuantidadeDigitada(qint64 pk, const QString& texto);
    void Releia(std::optional<qint64> pk, const QString& campo, bool abre);
    void ReleiaDepois(std::optional<qint64> pk, const QString& campo, bool abre);
    std::optional<qint64> ChaveAtual() const;
    bool Editando() const;
    void CelulaDeixada(const QModelIndex& atual, const QModelIndex& antes);
    // Enter on the grid: the next cell shown to the right, its editor open when it takes typing.
    void ProximaCelula();

    tulvar::db::Connection& c_;
    tulvar::quotes::TTabelasCondicional tabelas_;
    QString usuario_;
    tulvar::ui::ResultModel* linhas_ = nullptr;
    TModeloLinhas* modelo_ = nullptr;
    bool mostrado_ = false;
    bool fechado_ = false;
    bool tratando_ = false;
    // The handler of a code left by Enter put the focus where it goes.
    bool focoDecidido_ = false;
};

extern TFrmInclusaoCondicional* FrmInclusaoCondicional;

#pragma once

#include "platform/db/Connection.h"
#include "shell/ParametrosEstacao.h"

#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QStatusBar;
class QTableView;
class TModeloLinhas;
class TPesquisaDados;

namespace tulvar::ui {
class ResultModel;
}

// "Manutenção De Condicional": the consignments that still have goods out, kept after their
// entry. On the current one the clerk corrects customer and seller on its day, types a header
// and its lines directly, books it, reverses it, writes its observations, reprints its slip and
// deletes it; the rules are in ManutencaoCondicional.h. Every grid change is stored at once.
// Enter on a consignment grid: the cursor goes to the next cell shown on its row, and the cell
// is opened when it takes typing.
void AvancaCelulaCondicional(QTableView* grade);

class TFrmManutencaoCondicional : public QWidget {
    Q_OBJECT
public:
    TFrmManutencaoCondicional(tulvar::db::Connection& c, const QString& estacao, const QString& usuario,
                              QWidget* parent = nullptr);
    ~TFrmManutencaoCondicional() override;

    // A manager's consent (`VerficaUsuarioGerente`), asked when the station's settings want it.
    std::function<bool()> Gerente;
    // The stamp of the stock log rows (the main window's user panel); the login when none.
    QString CarimboEstoque;

    QTableView* GridCondicional1 = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* Pesquisar = nullptr;
    QPushButton* observacao = nullptr;
    QPushButton* Lancar = nullptr;
    QPushButton* Estornar = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Produtos = nullptr;
    QStatusBar* StatusBar = nullptr;

    tulvar::ui::ResultModel* Condicional1 = nullptr;
    TParametros ParametrosCondicional{QStringLiteral("ParametrosCondicional")};
    bool BloqCli = false;
    bool CodigoNaoEncontrado = false;
    QString ModoArredondar;
    bool BloqVU = false;

    void incluirClick();
    void excluirClick();
    void PesquisarClick();
    void observacaoClick();
    void LancarClick();
    void EstornarClick();
    void ImprimirClick();
    void ProdutosClick();
    void HabilitaBotoes();
    // True when committed; an error reaches the caller.
    bool LancaCondicional();
    bool EstornaCondicional();

    // The current row's number, or none.
    std::optional<qint64> NumeroAtual() const;
    int LinhaAtual() const;
    QString TextoAtual(const char* campo) const;
    tulvar::db::Connection& Conexao() const { return c_; }
    int Estacao() const { return estacao_; }
    bool MostraPrazo() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Monta();
    // The list read again with its query, the cursor on `numero` (none: the last row).
    void AbreLista(std::optional<qint64> numero);
    void ReleiaDepois(std::optional<qint64> numero, const QString& campo, bool edita);
    void EditaCelula(const QString& campo);
    void GravaCelula(int linha, const QString& campo, const QVariant& valor);
    void ClienteDigitado(qint64 numero, const QString& texto);
    void VendedorDigitado(qint64 numero, const QString& texto);
    void PesquisaCodigo();
    void PreparaPesquisa(TPesquisaDados& p, const QString& tabela, const QString& colunas,
                         const QStringList& legendas, const QString& titulo);
    bool Editando() const;
    bool Autorizado();
    void Tecla(QKeyEvent* k, bool& tratada);

    tulvar::db::Connection& c_;
    int estacao_ = 0;
    QString usuario_;
    TModeloLinhas* modelo_ = nullptr;
    // The customer's consignments after a search; none: those with goods out.
    std::optional<qint64> clienteListado_;
    // The headers typed here: they stay in the list until it is opened anew by a search.
    QList<qint64> incluidos_;
    bool mostrado_ = false;
};

extern TFrmManutencaoCondicional* FrmManutencaoCondicional;

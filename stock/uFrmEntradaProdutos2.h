#pragma once

#include "stock/ItensEntrada.h"

#include <QDialog>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;
class QStatusBar;
class QTableView;
class QStandardItemModel;
class TDelegadoItensEntrada;
class TModeloLinhas;
namespace tulvar::ui {
class ResultModel;
}

// "Entrada De Produtos": the item lines of one purchase entry, typed and priced. Every accepted
// cell is stored in its line at once by the item rules; the buttons add and delete lines and open
// the lot, grade, conversion and promotion dialogs on the current line. Opened maximised and
// modal over the entry screen, which re-totals the entry afterwards.
class TFrmEntradaProdutos2 : public QDialog {
    Q_OBJECT
public:
    TFrmEntradaProdutos2(QWidget* parent, tulvar::db::Connection& conexao, qint64 numero, int estacao);
    ~TFrmEntradaProdutos2() override;

    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* lote = nullptr;
    QPushButton* grade = nullptr;
    QPushButton* conversao = nullptr;
    QPushButton* promocao = nullptr;
    QTableView* GridEntrad2 = nullptr;
    QTableView* Rodape = nullptr; // the footer sums, under their columns
    tulvar::ui::ResultModel* Entrad2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

    bool CodigoNaoEncontrado = false;
    tulvar::estoque::TParametrosItens Parametros;

    // A manager's consent (the shell's manager prompt): the login, nothing when refused.
    std::function<std::optional<QString>()> AutorizacaoGerente;
    // The user stamp of the stock log rows (the main window's user panel).
    QString Carimbo;
    // The product register, shown modally; nothing is taken back from it.
    std::function<void()> CadastroProdutos;

    // The grid's column keys, in model order: the layout file names its sections by them.
    static const QStringList& Campos();
    int coluna(const QString& campo) const;
    // The line of the cursor, by its key.
    std::optional<qint64> PkAtual() const;
    // The footer's sum of a column, as shown.
    QString Soma(const QString& campo) const;

    void incluirClick();
    void excluirClick();
    void loteClick();
    void gradeClick();
    void conversaoClick();
    void promocaoClick();
    void PesquisaProduto();
    void PesquisaCfop();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public Q_SLOTS:
    void done(int r) override;

private:
    void montaBotoes();
    void montaGrade();
    void montaRodape();
    void aplicaCasas();
    void botoes();
    // The lines read again, the cursor on the line `pk` (or where it was) and column `campo`.
    void recarrega(std::optional<qint64> pk = std::nullopt, const QString& campo = QString());
    void edita(const QString& campo);
    void avanca();
    void grava(int linha, const QString& campo, const QVariant& valor);
    void aplicaCelula(qint64 pk, const QString& campo, const QVariant& valor);
    void saiuDaCelula(const QString& campoAnterior);
    bool semItens();
    void dialogo(const std::function<void(const TItemDialogoEntrada&)>& abre);
    tulvar::estoque::TContextoItens contexto();
    bool tecla(QKeyEvent* k);

    tulvar::db::Connection& conexao_;
    qint64 numero_;
    int estacao_;
    TModeloLinhas* modelo_ = nullptr;
    TDelegadoItensEntrada* delegado_ = nullptr;
    QStandardItemModel* somas_ = nullptr;
    QWidget* editor_ = nullptr;
    QString campoEditor_;
    bool mostrado_ = false;
    bool avancoAgendado_ = false;
    bool fechado_ = false;
};

// The product register as the entry's sub-screens show it: its one instance, modal while it is
// open; nothing is taken back from it.
void MostraCadastroProdutosModal(tulvar::db::Connection& c);

// The folder file of the grid's layout, shared by every user of the station.
QString ArquivoGradeEntradaProdutos();
// Puts the grid behind the entry screen's "[F9] - Produtos".
void InstalaItensEntrada();

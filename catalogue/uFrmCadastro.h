#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "shell/BotoesCadastro.h"

#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

// One record control of a register: the column it edits (also the control's objectName) and its
// label. A lookup control is a drop-down whose items the register fills itself.
struct CampoCadastro {
    // Marcacao: a check box captioned with the label, bound to a Boolean column (null: unticked).
    enum class Tipo { Texto, Moeda, Lookup, Marcacao };
    CampoCadastro(QString coluna_, QString rotulo_, Tipo tipo_ = Tipo::Texto, bool maiusculas_ = false,
                  int tamanhoMaximo_ = 0, QString formato_ = QString())
        : coluna(std::move(coluna_)), rotulo(std::move(rotulo_)), tipo(tipo_), maiusculas(maiusculas_),
          tamanhoMaximo(tamanhoMaximo_), formato(std::move(formato_)) {}
    QString coluna;
    QString rotulo;
    Tipo tipo = Tipo::Texto;
    bool maiusculas = false;
    int tamanhoMaximo = 0; // 0: no limit of the control's own
    QString formato;       // currency display: prefix before the value ("% ")
    QString campo;         // the bound column when it is not the control's name
    bool oculto = false;   // kept in the row but not shown (a name copied from a lookup)
    QString mascara;       // a designed edit mask (line-edit notation): the mask step keeps it
    QString colunaDados() const { return (campo.isEmpty() ? coluna : campo).toLower(); }
};

// What a register is: its table, key, caption and record controls; the template does the rest.
struct DeclaracaoCadastro {
    QString caption;
    QString tabela; // as the register writes it in its SQL ("grupo", "DEPARTAMENTOS")
    QString chave = QStringLiteral("codigo");
    // The column whose emptiness means no row is shown (Alterar and Excluir refuse then) and
    // that a search of an unknown kind looks for empty; empty: the key.
    QString colunaRegistro;
    QList<CampoCadastro> campos;           // in tab order
    QString foco = QStringLiteral("nome"); // control that takes the focus on Incluir and Alterar
    QString focoAlterar;                   // the one Alterar focuses when it is another (empty: `foco`)
    // The skin step at show: the page tabs drawn by the skin when the station has one, and the
    // skin refreshed afterwards (or not).
    enum class Skin { Nenhum, ComAtualizacao, SemAtualizacao };
    Skin skin = Skin::Nenhum;
    // The mask step by column names; a register whose masks are designed has none.
    bool passoMascaras = true;
    QList<tulvar::ui::ResultModel::Column> gradeProjetada; // empty: grid built from the table
    // A register whose record page starts editing as soon as the clerk types into it: typing on a
    // shown row alters it, typing with no row shown includes a new one (buttons, flag and hints
    // switch as Incluir and Alterar do).
    bool autoEdita = false;
    // The register's own condition added to every search statement (" and ocultar = 'N'"): a
    // fixed text of the register, never typed input.
    QString condicaoPesquisa;
    // The column every search result is ordered by; honoured only when the table has it.
    QString ordemPesquisa;
    // Columns the search list does not offer (an internal number).
    QStringList foraDaPesquisa;
};

// The column kinds of the search: "TEXTO", "INTEIRO", "NUMERO", "DATA", "DESCONHECIDO".
QString TipoCampoPorOid(unsigned int oid);
// The key check of the search for a column kind (the key is trimmed first; empty passes).
bool ValidaChavePesquisa(const QString& tipo, const QString& valor);
// The edit mask of a record control by its column name and type (empty: none), in the
// line-edit notation: the later rule wins (a "cep" and "telefone" column ends with the phone mask).
QString MascaraCampo(const QString& coluna, bool ehData);
// The search list's name of a column ("codigo_grupo" shows as "Codigo Grupo"), and the column
// name derived back from it.
QString NomeExibicaoCampo(const QString& coluna);
QString NomeCampoExibido(const QString& exibido);
// The search statement and its parameter for a kind; a kind "DESCONHECIDO" looks for the rows
// whose column `chave` is empty.
struct SqlPesquisa {
    QString sql;
    tulvar::db::Params params;
};
SqlPesquisa MontaPesquisa(const QString& tabela, const QString& chave, const QString& coluna,
                          const QString& tipo, const QString& valor);
// The register's own condition and ordering added to a search; `colunas` is the table's own
// column list, the only source of the ordering column's name (quoted; dropped when absent).
void CompletaPesquisa(SqlPesquisa& pesquisa, const QString& condicao, const QString& ordem,
                      const QStringList& colunas);

// The bytes of a bytea column as a row holds it: its text form ("\x" and hex digits), or the bytes
// themselves.
QByteArray BytesDoTextoBytea(const QString& texto);

// The register-screen template: a search page with a read-only grid and a typed search by any
// column, and a record page with the current row's controls and the five buttons.
class TFrmCadastro;

// Opens a register the way the main window's menu does: one instance kept in its global,
// created when empty (with the parent and any further constructor arguments), freed on close and
// the global cleared.
template <class T, class... Argumentos>
T* MostraCadastro(T*& global, QWidget* parent, Argumentos&&... argumentos) {
    if (!global) {
        global = new T(parent, std::forward<Argumentos>(argumentos)...);
        global->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(global, &QObject::destroyed, [&global] { global = nullptr; });
    }
    global->show();
    global->raise();
    global->activateWindow();
    return global;
}

class TFrmCadastro : public QWidget {
    Q_OBJECT
public:
    using Valores = QMap<QString, QVariant>; // lower-case column -> value (invalid: null)

    TFrmCadastro(DeclaracaoCadastro declaracao, QWidget* parent = nullptr,
                 tulvar::db::Connection* conexao = nullptr);
    ~TFrmCadastro() override;

    const DeclaracaoCadastro& declaracao() const { return decl_; }

    QTabWidget* Paginas = nullptr;
    QWidget* PaginaPesquisa = nullptr;
    QWidget* PaginaCadastro = nullptr;
    QComboBox* CampoPesquisa = nullptr;
    QLineEdit* ChavePesquisa = nullptr;
    QToolButton* ChavePesquisaBotao = nullptr;
    QTableView* Grid = nullptr;
    tulvar::ui::ResultModel* GridTable = nullptr;
    QPushButton* incluir = nullptr;
    QPushButton* excluir = nullptr;
    QPushButton* alterar = nullptr;
    QPushButton* salvar = nullptr;
    QPushButton* abandonar = nullptr;
    // "Registro Gravado Com Sucesso ! Código: …" after a save, empty otherwise.
    QLabel* AvisoGravacao = nullptr;
    bool nFlagAlterar = false;

    // The record control of a column (text or currency), or nullptr.
    QLineEdit* editor(const QString& coluna) const;
    QComboBox* lookup(const QString& coluna) const;
    QCheckBox* marcacao(const QString& coluna) const;
    QWidget* controle(const QString& coluna) const;
    // The grid's current row (-1: none).
    int linhaAtual() const;
    bool editando() const { return estado_ != Estado::Navegando; }
    bool inserindo() const { return estado_ == Estado::Inserindo; }

public Q_SLOTS:
    // A register with a record of its own (the product) takes over these and calls back the
    // template's steps below.
    virtual void incluirClick();
    virtual void alterarClick();
    virtual void excluirClick();
    virtual void salvarClick();
    virtual void abandonarClick();
    virtual void ChavePesquisaPropertiesButtonClick();

protected:
    // A register's own checks: the warning to show (nothing is saved), or empty to go on. May
    // complete the values (a name copied from a lookup).
    virtual QString ChecaGravacao(Valores& valores);
    // A register's lookup queries, opened at show.
    virtual void AbreConsultas() {}
    // A register's own message for a save the database refused (a duplicate it recognises by its
    // constraint): true when it told the clerk; otherwise the template shows the database's error.
    // The row stays in editing either way.
    virtual bool ErroGravacao(const tulvar::db::Error& /*erro*/) { return false; }
    // Extra writes of a register, inside the save's transaction, after the row itself; what they
    // change of the row goes into `gravado`, the row shown after the save.
    virtual void GravaExtras(Valores& /*gravado*/) {}
    // Called when the record page shows another row (or none).
    virtual void MostraRegistro(const Valores& /*valores*/) {}
    // Called after the record controls were locked (`livre` false) or freed for editing.
    virtual void ControlesLiberados(bool /*livre*/) {}
    // A register's own function-key command (F9 of the fixed expenses): run when the key is
    // pressed anywhere in the window, before the template's keys.
    void ComandoTecla(int tecla, std::function<void()> comando) {
        comandos_.insert(tecla, std::move(comando));
    }
    // The data source's hooks on a register that auto-edits: a new row started, an edit started.
    virtual void AfterInsert();
    virtual void AfterEdit();
    // On a register that auto-edits, what a keystroke or a click into the record page does first:
    // starts the edit of the row shown, or an inclusion when none is shown (nothing while editing).
    void editaAoDigitar();

    // The record page's control grid: each declared control takes two rows (label, control) of
    // column 0; a register places its own controls beside them or below `LinhasCampos()`.
    QGridLayout* PainelCampos() const { return painelCampos_; }
    int LinhasCampos() const { return linhasCampos_; }

    tulvar::db::Connection& conexao() const { return *conexao_; }
    Valores valoresDosControles() const;
    Valores registroAtual() const { return atual_; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    virtual void FormShow();
    void ColocaMascaraCampos();
    void HabilitaBotoes(int aOpcao);
    bool ValidaDados(const QString& aValor);
    QString RetornaTipoCampo(const QString& NomeCampo) const;
    bool ChavePesquisaKeyDown(QKeyEvent* event);
    virtual bool FormKeyDown(QKeyEvent* event);
    void GridTableCellDblClick();
    virtual bool FormCloseQuery();

    // The template's steps for registers that take over a handler: opens a search result on its
    // first row; leaves editing with the saved row shown; shows the search again after a deletion.
    void AbrePesquisa(const QString& sql, const tulvar::db::Params& params);
    // The two refusals of a search key, each with its warning; true when the key may be searched.
    bool ConfereChavePesquisa(const QString& tipo, const QString& chave);
    void ConcluiGravacao(const Valores& gravado);
    void RecarregaAposExclusao();
    // The table's columns as the server names them, in order, and a column's type oid.
    const QStringList& colunasTabela() const { return colunas_; }

private:
    enum class Estado { Navegando, Inserindo, Alterando };
    void montaTela();
    void abreTabela(const QString& sql, const tulvar::db::Params& params);
    void mostraLinha(int linha);
    void mostraValores(const Valores& v);
    void travaControles();
    void posicionaChave(const QVariant& chave);
    void vaiParaLinha(int linha);
    QString nomeColunaChave() const;
    QString nomeColunaRegistro() const;
    unsigned int tipoColuna(const QString& coluna) const;

    DeclaracaoCadastro decl_;
    tulvar::db::Connection* conexao_ = nullptr;
    Estado estado_ = Estado::Navegando;
    Valores atual_;
    QMap<QString, unsigned int> tipos_; // lower-case column -> type oid
    QStringList colunas_;               // table order, as the server names them
    QString ultimoSql_;
    tulvar::db::Params ultimosParams_;
    bool mostrado_ = false;
    QGridLayout* painelCampos_ = nullptr;
    int linhasCampos_ = 0;
    QMap<int, std::function<void()>> comandos_;
};

#pragma once

#include "platform/db/Connection.h"
#include "platform/ui/ResultModel.h"
#include "shell/BotoesCadastro.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QTableView;
class QWidget;

// The one editor of a record's child rows (a product's suppliers, unit conversions, price-table
// rows, lots, grade rows, kit components): a read-only grid over the rows' query, the five
// buttons, the browsing and editing states and their keys. The page that uses it owns its own
// editors and calls its own rules, handed over as the steps below; the editor decides when each
// runs. A save that fails (a refusal of the page's rules, or of the database) keeps the row open
// to be corrected or abandoned.
class TEditorLinhas : public QObject {
public:
    enum class Estado { Navegando, Inserindo, Alterando };

    struct Desenho {
        const char* grade; // object names: the grid, its model
        const char* nomeModelo;
        QList<tulvar::ui::ResultModel::Column> colunas;
        // incluir, excluir, alterar, salvar, abandonar
        const char* botoes[5];
        int alturaBotoes = 32;
        bool esticaBotoes = false; // the rest of the buttons' row left empty
        int alturaLinha = 20;      // the grid's rows
        bool travaGrade = true;    // the grid is locked while a row is edited
        bool mantemLinha = false;  // the page shown again keeps the grid's cursor on its row
        bool semAlteracao = false; // rows are added, merged or deleted, never altered in place
        QString campoChave = QStringLiteral("pk");
        // A model of the page's own that presents some cells in its way; empty: a plain one.
        tulvar::ui::ResultModel* modelo = nullptr;
        // The window whose title the error boxes carry; empty: the page's top window.
        QWidget* janela = nullptr;
    };

    // The steps of the page. Only `consulta`, `mostra` and `trava` are needed; the others do
    // nothing when empty.
    struct Passos {
        std::function<bool()> temDono;                // a record owns the rows (the product shown)
        std::function<tulvar::db::Result()> consulta; // the owner's rows
        std::function<void(int linha)> mostra;        // the editors show a row (-1: none)
        std::function<void(bool livre)> trava;        // the editors take typing, or not
        std::function<void()> abertura;               // the page shown, before its rows are read
        // Before Incluir, Alterar and Excluir: the rows listed still belong to the record shown;
        // false when they were read again for it (Alterar and Excluir then stop).
        std::function<bool()> confereDono;
        std::function<void()> inclusao;         // the editors prepared for a new row
        std::function<bool()> confereAlteracao; // before altering: false refuses (the page said why)
        std::function<void()> alteracao;        // the editors prepared for the current row
        // Stores the row edited (the key of the altered one, or nothing for a new one) and gives its
        // key; nothing when the page refused it (and said why). A database error is shown here.
        std::function<std::optional<qint64>(std::optional<qint64> chave)> grava;
        // Deletes the row; false when the page refused it (and said why). A database error is
        // shown here.
        std::function<bool(qint64 chave)> exclui;
        std::function<void()> abandono;       // the edit abandoned, before the row is shown again
        std::function<void()> gravado;        // after a save, the rows read again
        std::function<void()> excluido;       // after a deletion, the rows read again
        std::function<void()> linhaEscolhida; // the grid's cursor moved while browsing
        std::function<void()> duploClique;
    };

    // The texts of the page's refusals.
    struct Textos {
        QString semRegistroAlteracao = QStringLiteral("Nenhum Registro Selecionado Para Alteração !");
        QString semRegistroExclusao = QStringLiteral("Nenhum registro selecionado para exclusão!");
        QString confirmaExclusao = QStringLiteral("Deseja realmente excluir o registro selecionado?");
        // When set, a database error of a deletion shows only this warning.
        QString falhaExclusao;
    };

    // Builds the grid, its model and the buttons; the page places `painelBotoes` and `grade`.
    TEditorLinhas(QWidget* pagina, const Desenho& desenho, Passos passos, Textos textos);
    TEditorLinhas(QWidget* pagina, const Desenho& desenho, Passos passos);

    QTableView* grade = nullptr;
    tulvar::ui::ResultModel* modelo = nullptr;
    QHBoxLayout* painelBotoes = nullptr;
    BotoesCadastro botoes{};

    // Hands the five buttons to a page's own named members.
    void copiaBotoes(QPushButton*& incluir, QPushButton*& excluir, QPushButton*& alterar,
                     QPushButton*& salvar, QPushButton*& abandonar) const {
        incluir = botoes.incluir;
        excluir = botoes.excluir;
        alterar = botoes.alterar;
        salvar = botoes.salvar;
        abandonar = botoes.abandonar;
    }

    // Rows only shown (the record they belong to is closed): Incluir and Excluir stay disabled.
    void somenteLeitura(bool s);

    Estado estado() const { return estado_; }
    bool editando() const { return estado_ != Estado::Navegando; }
    int linhaAtual() const;
    std::optional<qint64> chaveAtual() const;

    // The page shown: an edit left unfinished is dropped and the rows are read again.
    void abre();
    // Reads the rows again and makes current the row with the key, or else the row at `linha`
    // (the last one when fewer are left).
    void reabre(std::optional<qint64> chave, int linha);

    void incluirClick();
    void excluirClick();
    void alterarClick();
    void salvarClick();
    void abandonarClick();
    // F2, F3, F4, F7 and F8 act as the enabled buttons do; true when the key was one of them.
    bool tecla(QKeyEvent* event);

private:
    void passaA(Estado e);
    QWidget* pagina_;
    Desenho desenho_;
    Passos passos_;
    Textos textos_;
    Estado estado_ = Estado::Navegando;
    bool somenteLeitura_ = false;
    std::optional<qint64> chaveAlterada_; // the row Alterar took, wherever the cursor is since
};

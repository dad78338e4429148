#pragma once

#include "catalogue/uFrmCadastro.h"

#include <QGroupBox>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TPesquisaDados;
class QSpinBox;
class QTimeEdit;

// A radio group over the fixed values of a column ("Física" F, "Jurídica" J); `valorMudou` follows
// every change, chosen by the user or set by the screen.
class GrupoOpcoes : public QGroupBox {
    Q_OBJECT
public:
    GrupoOpcoes(const QString& titulo, const QList<QPair<QString, QString>>& opcoes,
                QWidget* parent = nullptr);
    QString valor() const;
    void defineValor(const QString& valor); // a value not in the list leaves no button chosen
    QList<QPair<QString, QString>> opcoes() const { return opcoes_; }
    // The group's name, and its buttons' (the name and the option's index: "pessoa0").
    void nomeia(const QString& nome);
    // The buttons alone, without frame, title or margins, for a screen that captions the group
    // with a label of its own.
    void semMoldura();

Q_SIGNALS:
    void valorMudou(const QString& valor);

private:
    QList<QPair<QString, QString>> opcoes_;
    QButtonGroup* grupo_ = nullptr;
};

// The record controls of a register that the template does not bind (radio groups, choices of
// fixed values, S/N check boxes, spin boxes, time editors): each shows its column of the row,
// writes it into the values saved, and accepts typing only while the row is edited.
class ControlesCadastro {
public:
    using Valores = TFrmCadastro::Valores;

    QCheckBox* simNao(const QString& coluna, const QString& rotulo); // ticked "S", not ticked "N"
    QSpinBox* numero(const QString& coluna, int minimo, int maximo); // a whole number
    QTimeEdit* hora(const QString& coluna);                          // "hh:mm:ss", edited as hh:mm
    QComboBox* escolha(const QString& coluna, const QList<QPair<QString, QString>>& itens); // shown, stored
    GrupoOpcoes* opcoes(const QString& coluna, const QString& titulo,
                        const QList<QPair<QString, QString>>& itens);

    void mostra(const Valores& valores) const;
    void grava(Valores& valores) const;
    void libera(bool livre) const;

private:
    struct Controle {
        QString coluna;
        QWidget* widget;
        std::function<void(const QVariant&)> mostra;
        std::function<QVariant()> le;
    };
    QList<Controle> controles_;
};

// A register of this folder on the template: its controls of its own (`extras`) follow the row
// shown, the values saved and the editing state; its delete may turn a refusal of the database
// into its own warning.
class TFrmCadastroExtras : public TFrmCadastro {
    Q_OBJECT
public:
    using TFrmCadastro::TFrmCadastro;

protected:
    QString ChecaGravacao(Valores& valores) override;
    void MostraRegistro(const Valores& valores) override;
    void ControlesLiberados(bool livre) override;

    // The key of the row shown, when it has one.
    std::optional<qint64> codigoAtual() const;
    // The template's delete with the question (after the warning `avisoAntes`, when given); a
    // deletion the database refuses, or an error of `confere`, shows `recusa`. `confere` runs
    // after Yes and returns false, having said why, to keep the row.
    void ExcluiComRecusa(const QString& recusa, const QString& avisoAntes = QString(),
                         const std::function<bool(qint64)>& confere = {});
    // The template leaves disabled controls out of the save; these columns keep what their
    // controls show even while disabled (cleared: null), as bound controls do.
    void gravaDesabilitados(Valores& valores, const QStringList& colunas) const;

    ControlesCadastro extras;
};

// Moves a declared record control and its label out of the template's column into `destino`
// (label at `linha`, control below it), so that a register lays its controls out on its pages.
void MoveCampo(QGridLayout* origem, QWidget* pagina, const QString& coluna, QGridLayout* destino, int linha,
               int coluna_ = 0);
// The declared controls of `colunas` moved into `destino`, `porLinha` side by side.
void MoveCampos(QGridLayout* origem, QWidget* pagina, const QStringList& colunas, QGridLayout* destino,
                int porLinha);
// A page of an inner page control, with the grid its controls go into.
QGridLayout* NovaPagina(QTabWidget* abas, QWidget*& pagina, const QString& nome, const QString& titulo);
// The ellipsis button beside a text control of `grade` (a button edit), named `nome`.
QToolButton* BotaoDaCaixa(QGridLayout* grade, QLineEdit* caixa, const QString& nome);
// A simple lookup (TPesquisaDados) of a register over `tabela`; true when a row was confirmed,
// then read from p.ResultadoPesquisa().
bool PesquisaCadastro(TPesquisaDados& p, QWidget* janela, tulvar::db::Connection& conexao,
                      const QString& titulo, const QString& tabela, const QString& chave,
                      const QString& coluna, const QString& colunas, const QStringList& descricoes = {});
// A label above a control of a register's own, in `destino`.
QLabel* RotuloAcima(QGridLayout* destino, const QString& texto, QWidget* controle, int linha, int coluna = 0);

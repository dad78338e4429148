#pragma once

// The pieces the CT-e editor's pages are made of: the controls bound to columns of the CT-e row
// (shown from it, read into it), and the detail lists that hang on the CT-e's number, each row
// with its delete button.

#include "fiscal/RegistroCte.h"
#include "platform/ui/ResultModel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

#include <functional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// How a control holds its column.
enum class TTipoVinculoCte {
    Texto,   // QLineEdit, trimmed; empty is null
    Inteiro, // QLineEdit of digits; empty is null
    Data,    // QLineEdit with the date mask; blank is null
    Valor,   // TEditorValor
    Marca,   // QCheckBox
    Memo,    // QPlainTextEdit
};
struct TVinculoCte {
    QString coluna;
    QWidget* controle;
    TTipoVinculoCte tipo;
};
using TVinculosCte = QList<TVinculoCte>;

void MostraVinculos(const TVinculosCte& v, const cte::TRegistroCte& r);
// What was typed taken into the row; an unreadable date throws Failure naming its field.
void LeVinculos(const TVinculosCte& v, cte::TRegistroCte& r);

// The editor's controls by their names. A date box has the program's mask; a code box takes
// digits only.
QLineEdit* CampoDataCte(QWidget* pai, const char* nome);
QLineEdit* CampoCte(QWidget* pai, const char* nome, int limite = 0);
QLineEdit* CampoCodigoCte(QWidget* pai, const char* nome);
QComboBox* ListaCte(QWidget* pai, const char* nome, const QStringList& itens);
QPushButton* BotaoCte(QWidget* pai, const char* nome, const char* texto);
// A titled group whose controls go in the grid `g`.
QGroupBox* GrupoCte(QWidget* pai, const char* titulo, QGridLayout*& g);
// The caption above its control in a grid of captions and controls.
void PoeCte(QGridLayout* g, int linha, int coluna, const char* legenda, QWidget* w, int colunas = 1);

// One detail list of the CT-e: the rows of its table for the CT-e's number, a delete button in
// each row. The deletion asks "Confirma Exclusão do Item Selecionado?" and runs only while the
// editor edits (`edicao`); the list is read again in any case.
class TListaDetalheCte : public QTableView {
    Q_OBJECT
public:
    TListaDetalheCte(const char* nome, cte::TDetalheCte detalhe,
                     const QList<tulvar::ui::ResultModel::Column>& colunas, cte::TRegistroCte& registro,
                     std::function<bool()> edicao, QWidget* pai);

    // The rows read again for the CT-e's number (none without one).
    void Atualiza();
    int Linhas() const { return modelo_->rowCount(); }
    tulvar::ui::ResultModel& Modelo() const { return *modelo_; }
    // The delete button of a row.
    QWidget* BotaoExcluir(int linha) const;

private:
    void Exclui(int linha);
    cte::TDetalheCte detalhe_;
    cte::TRegistroCte& registro_;
    std::function<bool()> edicao_;
    tulvar::ui::ResultModel* modelo_;
    int colunaBotao_;
};

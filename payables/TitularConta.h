#pragma once

#include "catalogue/uFrmCadastro.h"

#include <QObject>
#include <QString>
#include <QStringList>

class GrupoOpcoes;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;

// The bank names the drop-down offers, in order.
const QStringList& NomesBancos();
// The person type's document: caption and edit mask (line-edit notation); empty for a type that is
// neither "F" nor "J".
struct DocumentoPessoa {
    QString rotulo;
    QString mascara;
};
DocumentoPessoa DocumentoDaPessoa(const QString& pessoa);

// The two registers lay their record page out in columns of the template's grid: a control goes
// to row `linha + 1` of `coluna` with its label (when it has one) on `linha` above it.
void PoeNaGrade(QGridLayout& g, QWidget* rotulo, QWidget* controle, int linha, int coluna);
// The label the template made for a declared column ("lbl" + column); null when there is none.
QLabel* RotuloDaColuna(const QWidget& tela, const char* coluna);

// What the registers of the business's bank accounts (the bank register, the accounts register)
// keep of the bank and of the account holder a boleto names: the bank's name from the list or
// typed, the person type switching the document's caption and mask, the state and city lists over
// the municipalities. The controls live on the register's record page; the state and city are
// the register's declared lookups `codigo_estado` and `codigo_cidade`.
class TTitularConta : public QObject {
    Q_OBJECT
public:
    // `colunaBanco`: the column of the bank's name ("nome", "nome_banco").
    TTitularConta(TFrmCadastro& tela, QWidget* pagina, const QString& colunaBanco);

    QComboBox* banco = nullptr;
    GrupoOpcoes* pessoa = nullptr; // "Física" F, "Jurídica" J
    QRadioButton* pessoaFisica = nullptr;
    QRadioButton* pessoaJuridica = nullptr;
    QLabel* lblcpf_cnpj = nullptr;
    QLineEdit* cpf_cnpj = nullptr;
    QComboBox* codigo_estado = nullptr;
    QComboBox* codigo_cidade = nullptr;

    // The states, and the cities of "SP" before any state is chosen.
    void abreConsultas(tulvar::db::Connection& c);
    void mostra(const TFrmCadastro::Valores& v);
    void libera(bool livre);
    // The bank, the person, the document and the state's and city's shown texts into the row.
    void grava(TFrmCadastro::Valores& v) const;

    void pessoaPropertiesEditValueChanged(const QString& tipo);
    void codigo_estadoPropertiesEditValueChanged();

private:
    void abreCidades(const QString& uf);

    TFrmCadastro& tela_;
    tulvar::db::Connection* conexao_ = nullptr;
    QString colunaBanco_;
    bool cidadeLiberada_ = false;
    QString pessoaMascara_; // the person type whose mask the document editor has
};

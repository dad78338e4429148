#pragma once

// The tabs of the NF-e editor built here: "Valores", "Informações Adicionais", "Motivo
// Contingencia" and the item buttons of "Produtos".

#include "nfe/PaginaNFe.h"
#include "shell/ModeloLinhas.h"

#include <QPlainTextEdit>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;
class TEditorValor;
class TGradeItensNFe;

// A memo of the header: upper case, at most `limite` characters (typing and pasting past it
// is refused, not cut from what was there).
class TMemoNFe : public QPlainTextEdit {
    Q_OBJECT
public:
    TMemoNFe(const QString& nome, int limite, bool maiusculas, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool Cabe(const QString& texto) const;
    int limite_;
    bool maiusculas_;
};

class TPaginaValoresNFe : public TPaginaNFe {
public:
    TPaginaValoresNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    // The field of a column, for tests and focus.
    QLineEdit* Campo(const QString& coluna) const;

private:
    struct Campo_ {
        QString coluna;
        QLineEdit* editor;
        bool editavel;
    };
    std::vector<Campo_> campos_;
};

class TPaginaInformacoesNFe : public TPaginaNFe {
public:
    TPaginaInformacoesNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    TMemoNFe* inf_adicionaisfisco;
    TMemoNFe* inf_adicionais;
};

class TPaginaContingenciaNFe : public TPaginaNFe {
public:
    TPaginaContingenciaNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    void Mostra() override;
    void Le() override;
    void DefineEdicao(bool edicao) override;
    QWidget* Foco() const override { return justificacontingencia; }
    TMemoNFe* justificacontingencia;
};

// A quantity or unit price in the item grid with the decimals the settings give.
class TDelegadoCasasNFe : public TDelegadoLinhas {
public:
    TDelegadoCasasNFe(int casas, QObject* parent) : TDelegadoLinhas(parent), casas_(casas) {}
    QString displayText(const QVariant& valor, const QLocale& local) const override;

private:
    int casas_;
};

class TPaginaProdutosNFe : public TPaginaNFe {
public:
    TPaginaProdutosNFe(QWidget* pagina, TFrmEmitirNFE& janela);
    // The quantity and unit-price columns take these decimals.
    void DefineCasas(int qtd, int valorUn);
    void Mostra() override;
    void DefineEdicao(bool edicao) override;
    void IncluirClick();
    void ExcluirClick();
    QTableView* GridProdutos;
    QPushButton* Incluir;
    QPushButton* Excluir;
    TGradeItensNFe* Itens;
};

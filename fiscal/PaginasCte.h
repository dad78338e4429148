#pragma once

// The tabs of the CT-e editor: each owns its widgets inside the tab's page, shows and reads the
// columns it binds, and follows the window's editing mode. "Geral" is in PaginaGeralCte.h.

#include "fiscal/ControlesCte.h"

#include <QString>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;
class TEditorValor;
class TFrmEmitirCte;
class TMemoNFe;

class TPaginaCte {
public:
    TPaginaCte(QWidget* pagina, TFrmEmitirCte& janela) : pagina_(pagina), janela_(janela) {}
    virtual ~TPaginaCte() = default;
    TPaginaCte(const TPaginaCte&) = delete;
    TPaginaCte& operator=(const TPaginaCte&) = delete;

    QWidget* Pagina() const { return pagina_; }
    // The CT-e's columns shown again (a list at its stored position, unless the column is
    // empty); what was typed taken into the row (a list by its position).
    virtual void Mostra();
    virtual void Le();
    // The editing mode entered (true) or left.
    virtual void DefineEdicao(bool edicao);
    // The detail lists read again.
    virtual void AtualizaDetalhes() {}

protected:
    cte::TRegistroCte& RegistroCte() const;
    QWidget* pagina_;
    TFrmEmitirCte& janela_;
    TVinculosCte vinculos_;
    struct TListaCte {
        QString coluna;
        QComboBox* lista;
    };
    QList<TListaCte> listas_;
};

// One party of the freight: its customer code with the lookup button (F6) and its name.
struct TParteCte {
    QLineEdit* codigo = nullptr;
    QPushButton* pesquisa = nullptr;
    QLineEdit* nome = nullptr;
};

// A customer lookup and a typed code filling a party's code and name boxes.
void LigaParteCte(TFrmEmitirCte& janela, const TParteCte& p);

class TPaginaEnvolvidosCte : public TPaginaCte {
public:
    TPaginaEnvolvidosCte(QWidget* pagina, TFrmEmitirCte& janela);
    // By the suffix of their columns: remetente, destinatario, expedidor, recebedor, outros,
    // seguradora.
    TParteCte Parte(const QString& sufixo) const;
    static constexpr int kPartes = 6;
    std::array<TParteCte, kPartes> partes;
    QComboBox* responsavel_seguro = nullptr;
};

class TPaginaValoresCte : public TPaginaCte {
public:
    TPaginaValoresCte(QWidget* pagina, TFrmEmitirCte& janela);
    void AtualizaDetalhes() override;
    void IncluirComponenteClick();
    QComboBox* cst_icms = nullptr;
    QLineEdit* componente = nullptr;
    TEditorValor* valor_componente = nullptr;
    QPushButton* btnIncluirComponente = nullptr;
    TListaDetalheCte* GridComponentes = nullptr;
    TEditorValor* reducao_bc_icms = nullptr;
    // The editor of a column bound on this page.
    TEditorValor* Valor(const QString& coluna) const;
};

class TPaginaInformacoesCte : public TPaginaCte {
public:
    TPaginaInformacoesCte(QWidget* pagina, TFrmEmitirCte& janela);
    TMemoNFe* obs = nullptr;
    TMemoNFe* obscont = nullptr;
    TMemoNFe* obsfisco = nullptr;
};

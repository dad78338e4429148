#pragma once

#include <QWidget>

class TFrmEmitirNFE;

// One tab of the NF-e editor: it owns its widgets inside the tab's page, reads and writes the
// window's note through the window's public calls, and follows the window's mode. A tab whose
// work is not built yet is a page of this class alone, empty.
class TPaginaNFe {
public:
    TPaginaNFe(QWidget* pagina, TFrmEmitirNFE& janela) : pagina_(pagina), janela_(janela) {}
    virtual ~TPaginaNFe() = default;
    TPaginaNFe(const TPaginaNFe&) = delete;
    TPaginaNFe& operator=(const TPaginaNFe&) = delete;

    QWidget* Pagina() const { return pagina_; }
    // The note's values shown again.
    virtual void Mostra() {}
    // What was typed taken into the note's header (before a post or a check).
    virtual void Le() {}
    // The editing mode entered (true) or left.
    virtual void DefineEdicao(bool) {}
    // The control a refused save focuses.
    virtual QWidget* Foco() const { return nullptr; }

protected:
    QWidget* pagina_;
    TFrmEmitirNFE& janela_;
};

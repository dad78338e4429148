#pragma once

class QHBoxLayout;
class QPushButton;

// The five buttons of a register (Incluir, Excluir, Alterar, Salvar, Abandonar), with the
// template's captions and designed hints, added in that order to `painel` under the given object
// names; Salvar and Abandonar start disabled. The register template and the editors of a record's
// child rows use them alike.
struct BotoesCadastro {
    QPushButton *incluir, *excluir, *alterar, *salvar, *abandonar;
};
BotoesCadastro CriaBotoesCadastro(QHBoxLayout* painel, const char* incluir, const char* excluir,
                                  const char* alterar, const char* salvar, const char* abandonar,
                                  int alturaMinima = 0);
// The hints of Salvar and Abandonar while a new row is added, and while the current one is altered.
void DicasInclusao(QPushButton* salvar, QPushButton* abandonar);
void DicasAlteracao(QPushButton* salvar, QPushButton* abandonar);

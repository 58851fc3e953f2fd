#pragma once
// The numbering of the languages of customers and of the price texts (3 German, 4 French), kept
// apart from the user interface's numbering (gLinguaUtente: 3 French, 4 German).

enum class LinguaCliente : short {
    Nessuna = 0,  // taken as Italian
    Italiano = 1,
    Inglese = 2,
    Tedesco = 3,
    Francese = 4,
    Spagnolo = 5,
    Portoghese = 6,
};

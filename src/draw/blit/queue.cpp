#include "draw/blit/queue.h"

bool DDQueueBlit(const DDBLITREC&) { return false; }
bool DDQueueFill(const DDFILLREC&) { return false; }
